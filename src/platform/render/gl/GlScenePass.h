#pragma once

// The 3D pass: every camera view of the render list, lit opaque items first (same mesh and material
// drawn instanced), then the transparent queue back to front (particle effects among it, as camera-facing
// squares), with a directional shadow map rendered before the first view.

#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlParticlePass.h"
#include "platform/render/gl/GlShader.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace rk {

class GlTextureCache;
class Material;
class RenderList;
struct CameraView;
struct RenderItem;

/// Draws the render list into the bound frame target. Needs a current GL context for its whole life.
class GlScenePass {
public:
    /// Joints a skinned mesh may have on the GPU; meshes with more draw in their bind pose.
    static constexpr int MAX_BONES = 64;
    /// Point lights one surface is lit by (the first enabled ones).
    static constexpr int MAX_POINT_LIGHTS = 8;
    static constexpr int MAX_DIRECTIONAL_LIGHTS = 2;
    /// Shadow map edge in pixels.
    static constexpr int SHADOW_SIZE = 2048;

    /// Whether the directional light that casts shadows draws its shadow map (on by default).
    bool ShadowsEnabled = true;

    GlScenePass() = default;
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    /// Builds the shaders and buffers; false (logged) when a shader cannot be built.
    bool Init();
    /// Draws one camera's view into the framebuffer bound now, of pFrame pixels.
    void DrawView(const RenderList& pList, const CameraView& pView, glm::ivec2 pFrame,
                  GlTextureCache& pTextures);
    /// A view's rectangle in pixels of a pFrame-sized target: x, y, width, height.
    static glm::ivec4 ViewportOf(const CameraView& pView, glm::ivec2 pFrame);
    /// Renders the shadow map for this frame's list (call once before the views).
    void PrepareShadows(const RenderList& pList);
    /// Ends a frame (frees idle meshes).
    void EndFrame() { mMeshes.EndFrame(); }
    /// Draw calls since the last ResetStats.
    int DrawCalls() const { return mDrawCalls; }
    void ResetStats() { mDrawCalls = 0; }

private:
    void SetLights(const RenderList& pList);
    void ApplyMaterial(const Material& pMaterial, GlTextureCache& pTextures);
    /// Blending, depth writes, culling and stencil of a material; squares always blend and skip culling.
    void ApplyState(const Material& pMaterial, bool pBillboards);
    void DrawRun(const RenderItem* const* pItems, uint32_t pCount, bool pShadowPass);
    void GatherRuns(const RenderItem* pBegin, const RenderItem* pEnd, bool pOpaque);

    GlShader mLit;
    GlShader mDepth;
    GlMeshCache mMeshes;
    GlParticlePass mParticles;
    std::vector<uint32_t> mSquareCounts;
    uint32_t mInstanceBuffer = 0;
    size_t mInstanceCapacity = 0;
    uint32_t mShadowFramebuffer = 0;
    uint32_t mShadowTexture = 0;
    bool mShadowReady = false;
    glm::mat4 mShadowMatrix{1.f};
    std::vector<const RenderItem*> mSorted;
    std::vector<glm::mat4> mInstances;
    int mDrawCalls = 0;
    bool mWarnedBones = false;
    // Uniform locations of the lit shader.
    struct {
        int ViewProjection, Skinned, Bones, Color, Texture, UvTransform, Emission, Ambient, Cutoff;
        int DirectionalCount, DirectionalDirection, DirectionalColor, PointCount, PointPosition, PointColor;
        int ShadowMatrix, ShadowMap, ShadowOn, ReceiveShadows;
    } mU{};
    struct {
        int ViewProjection, Skinned, Bones;
    } mDepthU{};
};

} // namespace rk
