#pragma once

// The render module's frame work: it keeps the lists of enabled renderers, cameras, lights and
// post-processing volumes, and after LateUpdate (animation and physics have posed everything) it
// refreshes skinned palettes and blended post-processing and builds the per-camera render list the
// GL backend draws. A headless engine skips all of that unless Build is called.

#include "platform/core/Engine.h"
#include "platform/render/RenderList.h"

#include <vector>

namespace rk {

class BillboardSource;
class Camera;
class Light;
class PostProcessLayer;
class PostProcessVolume;
class RenderSettings;
class Renderer;
class SkinnedMeshRenderer;

/// Lists what can be drawn and builds each frame's render list.
class RenderSystem final : public EngineSystem {
public:
    /// Reserves room for a busy level up front.
    RenderSystem();

    /// The running engine's render system, created on first use; null without an engine.
    static RenderSystem* Get();
    /// The running engine's render system if it exists already.
    static RenderSystem* Find();

    /// Lists an enabled renderer of an active object (Renderer::OnEnable calls this).
    void AddRenderer(Renderer* pRenderer);
    /// Unlists it (Renderer::OnDisable calls this).
    void RemoveRenderer(Renderer* pRenderer);
    /// Every listed renderer (order is not draw order: the render list sorts).
    const std::vector<Renderer*>& renderers() const { return mRenderers; }

    /// Lists an enabled camera (Camera::OnEnable calls this, as the others below do for theirs).
    void AddCamera(Camera* pCamera);
    /// Unlists a camera.
    void RemoveCamera(Camera* pCamera);
    /// Lists an enabled light.
    void Track(Light* pLight);
    /// Unlists a light.
    void Untrack(Light* pLight);
    /// Lists enabled scene lighting settings.
    void Track(RenderSettings* pSettings);
    /// Unlists scene lighting settings.
    void Untrack(RenderSettings* pSettings);
    /// Lists an enabled post-processing volume.
    void Track(PostProcessVolume* pVolume);
    /// Unlists a volume.
    void Untrack(PostProcessVolume* pVolume);
    /// Lists an enabled post-processing layer.
    void Track(PostProcessLayer* pLayer);
    /// Unlists a layer.
    void Untrack(PostProcessLayer* pLayer);

    /// Lists an enabled source of camera-facing squares (a particle effect).
    void Track(BillboardSource* pSource);
    /// Unlists it.
    void Untrack(BillboardSource* pSource);
    /// Every listed billboard source.
    const std::vector<BillboardSource*>& billboardSources() const { return mBillboards; }

    /// Enabled cameras in ascending depth (ties: the order they were enabled).
    const std::vector<Camera*>& cameras();
    /// Enabled lights, in the order they were enabled.
    const std::vector<Light*>& lights() const { return mLights; }
    /// Enabled scene lighting settings, the one enabled last at the back.
    const std::vector<RenderSettings*>& renderSettings() const { return mSettings; }
    /// Enabled volumes in ascending priority (ties: the order they were enabled).
    const std::vector<PostProcessVolume*>& volumesByPriority();

    /// Poses skinned meshes, blends post-processing and builds the render list now.
    void Build();
    /// The list built by the last frame (or Build).
    const RenderList& renderList() const { return mList; }

    /// True when a renderer, camera or light the list points at has gone since it was built.
    bool listStale() const { return mListStale; }

    /// After LateUpdate: Build(), unless the engine is headless.
    void OnRender() override;
    /// After the frame's destructions and scene load: Build() again if they left the list stale.
    void OnEndOfFrame() override;

private:
    void BuildView(Camera* pCamera);

    std::vector<Renderer*> mRenderers;
    std::vector<SkinnedMeshRenderer*> mSkinned;
    std::vector<Camera*> mCameras;
    std::vector<Camera*> mCamerasByDepth;
    std::vector<Light*> mLights;
    std::vector<RenderSettings*> mSettings;
    std::vector<PostProcessVolume*> mVolumes;
    std::vector<PostProcessVolume*> mVolumesByPriority;
    std::vector<PostProcessLayer*> mLayers;
    std::vector<BillboardSource*> mBillboards;
    RenderList mList;
    bool mListStale = false;
};

} // namespace rk
