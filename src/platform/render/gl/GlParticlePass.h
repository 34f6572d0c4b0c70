#pragma once

// Particle effects on the GL backend: every visible effect's live particles of one camera view are
// gathered into one buffer and drawn as instanced camera-facing squares, one draw per run of effects
// that share a material. The scene pass sets blending, depth and stencil; this pass binds its own
// program, so the caller binds the lit one again afterwards.

#include "platform/render/BillboardSource.h"
#include "platform/render/gl/GlShader.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace rk {

class GlTextureCache;
class Material;
struct RenderItem;

/// Gathers and draws billboards. Needs a current GL context for its whole life.
class GlParticlePass {
public:
    GlParticlePass() = default;
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    /// Builds the program and buffers; false (logged) when the shader cannot be built.
    bool Init();
    /// Collects the squares of every billboard item among pItems (in that order) and uploads them;
    /// pCounts receives each item's number of squares (0 for mesh items).
    void Gather(const RenderItem* const* pItems, size_t pCount, std::vector<uint32_t>& pCounts);
    /// Draws pCount gathered squares starting at pFirst with pMaterial, facing the camera of pView.
    void Draw(uint32_t pFirst, uint32_t pCount, const Material& pMaterial, const glm::mat4& pView,
              const glm::mat4& pViewProjection, GlTextureCache& pTextures);
    /// Squares gathered for the current view.
    size_t Gathered() const { return mGathered; }

private:
    GlShader mProgram;
    uint32_t mVao = 0;
    uint32_t mBuffer = 0;
    size_t mCapacity = 0;
    size_t mGathered = 0;
    std::vector<Billboard> mSquares;
    struct {
        int ViewProjection, Right, Up, Color, Texture, HasTexture, UvTransform, Cutoff;
    } mU{};
};

} // namespace rk
