#pragma once

// What each camera sees this frame, in draw order: the GL backend draws it, tests and headless runs
// read it. Rebuilt every frame into storage it keeps, so a steady scene allocates nothing.

#include "platform/core/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessProfile.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace rk {

class BillboardSource;
class Renderer;
class Mesh;
class Material;

/// One draw call: a sub-mesh of a renderer's mesh with one material, or a source's camera-facing
/// squares (then renderer and mesh are null and billboards is set).
struct RenderItem {
    /// The renderer drawn (valid for this frame only), or null for billboards.
    const Renderer* renderer = nullptr;
    /// Its mesh, or null for billboards.
    const Mesh* mesh = nullptr;
    /// The particle effect drawn (valid for this frame only), or null for a mesh.
    const BillboardSource* billboards = nullptr;
    /// Which sub-mesh.
    int subMesh = 0;
    /// The material drawing it.
    const Material* material = nullptr;
    /// The renderer's local-to-world matrix.
    glm::mat4 localToWorld{1.f};
    /// For skinned meshes: one mesh-to-world matrix per joint (replacing localToWorld), else null.
    const glm::mat4* bonePalette = nullptr;
    /// Number of matrices in bonePalette.
    int boneCount = 0;
    /// Draw order: queue, then sorting order, then distance (near first; far first when transparent).
    uint64_t sortKey = 0;
    /// Distance from the camera to the renderer's box centre along the view direction.
    float viewDepth = 0.f;
};

/// One enabled light as the frame sees it.
struct LightItem {
    /// The light (valid for this frame only).
    const Light* light = nullptr;
    /// Directional or point.
    LightType type = LightType::Directional;
    /// Colour times intensity.
    Color color;
    /// World position (point lights).
    glm::vec3 position{0.f};
    /// World direction the light travels (directional lights: the transform's forward).
    glm::vec3 direction{0.f, 0.f, 1.f};
    /// Reach of a point light.
    float range = 10.f;
    /// Whether it casts shadows.
    bool shadows = false;
    /// Layers it lights.
    int cullingMask = -1;
};

/// One camera's share of the list.
struct CameraView {
    /// The camera (valid for this frame only).
    const Camera* camera = nullptr;
    /// The camera's view matrix.
    glm::mat4 worldToCamera{1.f};
    /// The camera's projection matrix.
    glm::mat4 projection{1.f};
    /// What to clear before drawing.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// The clear colour.
    Color backgroundColor;
    /// The part of the screen drawn to.
    ViewportRect rect;
    /// Its items start at RenderList::items()[firstItem].
    uint32_t firstItem = 0;
    /// How many items it has.
    uint32_t itemCount = 0;
    /// The blended post-processing of its PostProcessLayer (all neutral without one).
    PostProcessSettings postProcess;
    /// True when the camera has an enabled PostProcessLayer.
    bool hasPostProcess = false;
};

/// Every camera's visible items of one frame.
class RenderList {
public:
    /// The cameras in draw order (ascending depth).
    const std::vector<CameraView>& views() const { return mViews; }
    /// Every item, grouped by camera and sorted within each.
    const std::vector<RenderItem>& items() const { return mItems; }
    /// The first item of one camera's view (items run in draw order).
    const RenderItem* begin(const CameraView& pView) const { return mItems.data() + pView.firstItem; }
    /// One past the last item of the view.
    const RenderItem* end(const CameraView& pView) const {
        return mItems.data() + pView.firstItem + pView.itemCount;
    }
    /// Every enabled light, in the order they were enabled.
    const std::vector<LightItem>& lights() const { return mLights; }
    /// Draw calls of the frame: every item of every camera.
    int drawCallCount() const { return static_cast<int>(mItems.size()); }
    /// Ambient colour for the frame.
    Color ambientColor;

    /// Empties the list, keeping its storage.
    void Clear();

private:
    friend class RenderSystem;
    std::vector<CameraView> mViews;
    std::vector<RenderItem> mItems;
    std::vector<LightItem> mLights;
};

} // namespace rk
