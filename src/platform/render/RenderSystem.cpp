/*
 * Keeps unowned pointers to the enabled render components and turns them into one sorted draw list
 * per camera. Components join and leave through the Add/Remove and Track/Untrack pairs. Build
 * updates bone palettes and post-processing layers first, since views copy or point at their
 * results, then clears mList, copies the lights and calls BuildView for each camera by depth.
 * BuildView culls by layer and frustum, appends to the item array that the cameras share and sorts
 * only the part it added. Unlisting a renderer, camera or light marks the list stale, and
 * OnEndOfFrame then rebuilds it unless the engine is headless.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/BillboardSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

namespace rk {

namespace {

// Appends, so a list stays in enabling order, and a second call for a listed item changes nothing.
// The search is linear.
template <class T>
void AddOnce(std::vector<T*>& pList, T* pItem) {
    if (std::find(pList.begin(), pList.end(), pItem) == pList.end()) pList.push_back(pItem);
}

// Erasing shifts the later items down instead of swapping, because ties between cameras or volumes
// are settled by this order. An item that is not listed is ignored.
template <class T>
void RemoveKeepingOrder(std::vector<T*>& pList, T* pItem) {
    auto it = std::find(pList.begin(), pList.end(), pItem);
    if (it != pList.end()) pList.erase(it);
}

// A stable insertion sort into storage kept between frames: few cameras and volumes, no allocation
// once the scratch list has grown, and ties keep their enabling order.
template <class T, class Less>
void SortedCopy(const std::vector<T*>& pSource, std::vector<T*>& pOut, Less pLess) {
    pOut.assign(pSource.begin(), pSource.end());
    for (size_t i = 1; i < pOut.size(); ++i) {
        T* item = pOut[i];
        size_t j = i;
        // The strict comparison stops at an equal item, which keeps ties in place: depths 1, 0a,
        // 0b become 0a, 1, 0b and then 0a, 0b, 1.
        for (; j > 0 && pLess(item, pOut[j - 1]); --j)
            pOut[j] = pOut[j - 1];
        pOut[j] = item;
    }
}

// Six world-space planes facing inwards, as (normal, offset). They are not normalised, which is
// fine here because only the sign of a result is used.
struct Frustum {
    glm::vec4 Planes[6];

    // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
    // minus another row. glm indexes by column first, so m[0][1] is column 0, row 1, and the rows
    // have to be gathered by hand.
    explicit Frustum(const glm::mat4& pViewProjection) {
        const glm::mat4& m = pViewProjection;
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        Planes[0] = row3 + row0;
        Planes[1] = row3 - row0;
        Planes[2] = row3 + row1;
        Planes[3] = row3 - row1;
        Planes[4] = row3 + row2;
        Planes[5] = row3 - row2;
    }

    /// False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& pBox) const {
        for (const glm::vec4& p : Planes) {
            const glm::vec3 n(p);
            // How far the box extends along the normal. With normal (1,0,0) and offset 5, a box
            // centred at x = -6 with extent 0.5 gives -6 + 5 + 0.5 = -0.5 and is culled; with
            // extent 2 it gives 1 and stays.
            const float reach = glm::dot(glm::abs(n), pBox.extents);
            if (glm::dot(n, pBox.center) + p.w + reach < 0.f) return false;
        }
        return true;
    }
};

// Packs the queue into bits 48-63, the sorting order into 32-47 and the depth into 0-31, so one
// integer comparison settles all three in that order. Queue 2000, order 0 and depth 1.0 give
// 0x07d080003f800000. Negative and non-finite depths count as 0.
uint64_t SortKey(int pQueue, int pSortingOrder, float pDepth, bool pBackToFront) {
    const uint64_t queue = static_cast<uint64_t>(std::clamp(pQueue, 0, 0xffff));
    // The offset makes signed orders compare correctly as unsigned: -1 becomes 0x7fff and 0
    // becomes 0x8000. Without the clamp a large order would spill into the queue bits.
    const uint64_t order = static_cast<uint64_t>(std::clamp(pSortingOrder, -0x8000, 0x7fff) + 0x8000);
    // Non-negative floats order like their bit patterns.
    uint32_t depth = std::bit_cast<uint32_t>(std::isfinite(pDepth) ? std::max(pDepth, 0.f) : 0.f);
    // Flipping the bits reverses the order: 2.0 becomes 0xbfffffff, below the 0xc07fffff of 1.0,
    // so the farther item is drawn first.
    if (pBackToFront) depth = ~depth;
    return queue << 48 | order << 32 | depth;
}

} // namespace

RenderSystem::RenderSystem() {
    // Room for a busy level, so the first frames do not grow these one element at a time.
    mRenderers.reserve(512);
    mList.mItems.reserve(1024);
    mList.mViews.reserve(4);
    mList.mLights.reserve(16);
    mBillboards.reserve(64);
    // The shared fallbacks are made on first use: made here, the first effect drawn makes nothing.
    Material::Default();
    Material::DefaultParticle();
}

RenderSystem* RenderSystem::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? &engine->GetSystem<RenderSystem>() : nullptr;
}

// Creates nothing, so null means either no engine or no render system yet.
RenderSystem* RenderSystem::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<RenderSystem>() : nullptr;
}

// mRenderSlot is the renderer's index in mRenderers and negative while unlisted, which makes both
// the duplicate check and the removal constant-time.
void RenderSystem::AddRenderer(Renderer* pRenderer) {
    if (pRenderer->mRenderSlot >= 0) return;
    pRenderer->mRenderSlot = static_cast<int>(mRenderers.size());
    mRenderers.push_back(pRenderer);
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(pRenderer)) mSkinned.push_back(skinned);
}

void RenderSystem::RemoveRenderer(Renderer* pRenderer) {
    const int slot = pRenderer->mRenderSlot;
    // Also checks that the slot really holds this renderer, so one that is unlisted, or listed in
    // another system, leaves this list untouched.
    if (slot < 0 || static_cast<size_t>(slot) >= mRenderers.size() ||
        mRenderers[static_cast<size_t>(slot)] != pRenderer)
        return;
    // Swap with the last: the render list's sort key decides draw order, not this list.
    Renderer* last = mRenderers.back();
    mRenderers[static_cast<size_t>(slot)] = last;
    last->mRenderSlot = slot;
    mRenderers.pop_back();
    // Has to follow the write to last->mRenderSlot: when the renderer is itself the last one, that
    // write would otherwise leave it with a slot it no longer owns.
    pRenderer->mRenderSlot = -1;
    mListStale = true;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(pRenderer)) RemoveKeepingOrder(mSkinned, skinned);
}

void RenderSystem::AddCamera(Camera* pCamera) {
    AddOnce(mCameras, pCamera);
}
void RenderSystem::RemoveCamera(Camera* pCamera) {
    mListStale = true;
    RemoveKeepingOrder(mCameras, pCamera);
    // The sorted copy from the last cameras() call would otherwise keep the pointer until the next
    // sort.
    RemoveKeepingOrder(mCamerasByDepth, pCamera);
}
void RenderSystem::Track(Light* pLight) {
    AddOnce(mLights, pLight);
}
void RenderSystem::Untrack(Light* pLight) {
    mListStale = true;
    RemoveKeepingOrder(mLights, pLight);
}
void RenderSystem::Track(RenderSettings* pSettings) {
    AddOnce(mSettings, pSettings);
}
void RenderSystem::Untrack(RenderSettings* pSettings) {
    RemoveKeepingOrder(mSettings, pSettings);
}
void RenderSystem::Track(PostProcessVolume* pVolume) {
    AddOnce(mVolumes, pVolume);
}
void RenderSystem::Untrack(PostProcessVolume* pVolume) {
    RemoveKeepingOrder(mVolumes, pVolume);
    RemoveKeepingOrder(mVolumesByPriority, pVolume);
}
void RenderSystem::Track(BillboardSource* pSource) {
    AddOnce(mBillboards, pSource);
}
void RenderSystem::Untrack(BillboardSource* pSource) {
    RemoveKeepingOrder(mBillboards, pSource);
}
void RenderSystem::Track(PostProcessLayer* pLayer) {
    AddOnce(mLayers, pLayer);
}
void RenderSystem::Untrack(PostProcessLayer* pLayer) {
    RemoveKeepingOrder(mLayers, pLayer);
}

// Sorts on every call, because depth is a public field that can change without notice. The
// returned reference is to scratch storage that the next call overwrites.
const std::vector<Camera*>& RenderSystem::cameras() {
    SortedCopy(mCameras, mCamerasByDepth,
               [](const Camera* pA, const Camera* pB) { return pA->depth < pB->depth; });
    return mCamerasByDepth;
}

const std::vector<PostProcessVolume*>& RenderSystem::volumesByPriority() {
    SortedCopy(mVolumes, mVolumesByPriority, [](const PostProcessVolume* pA, const PostProcessVolume* pB) {
        return pA->priority < pB->priority;
    });
    return mVolumesByPriority;
}

namespace {

// Nothing in the game reads the render list; a headless run builds it only when asked (Build).
bool Drawn() {
    // Having no current engine counts as drawn, so only a headless engine turns the automatic
    // builds off.
    const Engine* engine = Engine::Current();
    return engine == nullptr || !engine->Options().Headless;
}

} // namespace

void RenderSystem::OnRender() {
    if (Drawn()) Build();
}

void RenderSystem::OnEndOfFrame() {
    // The list is drawn after the frame: it must not point at what the frame's end destroyed (a level's
    // whole scene when the next one loads).
    if (mListStale && Drawn()) Build();
}

void RenderSystem::Build() {
    mListStale = false;
    // Comes before any view is built, because items store a raw pointer into each palette.
    for (SkinnedMeshRenderer* skinned : mSkinned)
        skinned->UpdateBonePalette();
    for (PostProcessLayer* layer : mLayers)
        layer->Refresh();
    mList.Clear();
    mList.ambientColor = RenderSettings::AmbientColor();
    for (const Light* light : mLights) {
        LightItem item;
        item.light = light;
        item.type = light->type;
        // Intensity scales only the colour channels and nothing is clamped: red 0.5 at intensity 4
        // gives 2.0. Alpha passes through unchanged.
        item.color = {light->color.r * light->intensity, light->color.g * light->intensity,
                      light->color.b * light->intensity, light->color.a};
        item.position = light->transform()->position();
        item.direction = light->transform()->forward();
        item.range = light->range;
        item.shadows = light->shadows;
        item.cullingMask = light->cullingMask;
        mList.mLights.push_back(item);
    }
    // The loop walks the scratch list that cameras() returned, so BuildView must not call
    // cameras() or unlist a camera.
    for (Camera* camera : cameras())
        BuildView(camera);
}

void RenderSystem::BuildView(Camera* pCamera) {
    CameraView view;
    view.camera = pCamera;
    view.worldToCamera = pCamera->worldToCameraMatrix();
    view.projection = pCamera->projectionMatrix();
    view.clearFlags = pCamera->clearFlags;
    view.backgroundColor = pCamera->backgroundColor;
    view.rect = pCamera->rect;
    // An index rather than a pointer, since the array may reallocate as items are added.
    view.firstItem = static_cast<uint32_t>(mList.mItems.size());
    if (const auto* layer = pCamera->GetComponent<PostProcessLayer>();
        layer != nullptr && layer->isActiveAndEnabled()) {
        view.postProcess = layer->settings();
        view.hasPostProcess = true;
    }
    const Frustum frustum(view.projection * view.worldToCamera);
    const glm::vec3 eye = pCamera->transform()->position();
    const glm::vec3 forward = pCamera->transform()->forward();

    for (const Renderer* renderer : mRenderers) {
        const Mesh* mesh = renderer->renderMesh();
        if (mesh == nullptr || mesh->subMeshes.empty()) continue;
        if (!pCamera->SeesLayer(renderer->gameObject()->layer())) continue;
        const Bounds box = renderer->bounds();
        if (!frustum.Intersects(box)) continue;
        // Depth along the view direction, not straight-line distance: a centre at (3,0,4) seen
        // from the origin along +Z has depth 4, not 5. It is negative when the centre lies behind
        // the camera.
        const float depth = glm::dot(box.center - eye, forward);
        const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer);
        const glm::mat4 world = renderer->transform()->localToWorldMatrix();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const SubMesh& sub = mesh->subMeshes[static_cast<size_t>(s)];
            if (sub.indexCount == 0) continue;
            const Material& material = renderer->MaterialForSlot(sub.materialSlot);
            RenderItem item;
            item.renderer = renderer;
            item.mesh = mesh;
            item.subMesh = s;
            item.material = &material;
            item.localToWorld = world;
            // With an empty palette the item keeps a null bonePalette and is placed by
            // localToWorld like an unskinned mesh.
            if (skinned != nullptr && !skinned->bonePalette().empty()) {
                item.bonePalette = skinned->bonePalette().data();
                item.boneCount = static_cast<int>(skinned->bonePalette().size());
            }
            item.viewDepth = depth;
            // Sub-meshes share the renderer's depth but take queue and direction from their own
            // material, so one mesh can have parts in different queues.
            item.sortKey = SortKey(material.EffectiveRenderQueue(), renderer->sortingOrder, depth,
                                   material.IsTransparent());
            mList.mItems.push_back(item);
        }
    }
    for (const BillboardSource* source : mBillboards) {
        if (source->billboardCount() <= 0) continue;
        if (!pCamera->SeesLayer(source->billboardOwner().gameObject()->layer())) continue;
        const Bounds box = source->billboardBounds();
        if (!frustum.Intersects(box)) continue;
        const Material* material = source->billboardMaterial();
        if (material == nullptr) material = Material::DefaultParticle().get();
        RenderItem item;
        item.billboards = source;
        item.material = material;
        item.viewDepth = glm::dot(box.center - eye, forward);
        // Squares always blend with what is behind them, so they sort with the transparent queue
        // whatever band their material names.
        item.sortKey =
            SortKey(std::max(material->EffectiveRenderQueue(), TRANSPARENT_QUEUE), 0, item.viewDepth, true);
        mList.mItems.push_back(item);
    }
    view.itemCount = static_cast<uint32_t>(mList.mItems.size()) - view.firstItem;
    // Starts at firstItem so that earlier cameras' ranges stay as they are. std::sort is not
    // stable, so items with equal keys may come out in either order.
    std::sort(mList.mItems.begin() + view.firstItem, mList.mItems.end(),
              [](const RenderItem& pA, const RenderItem& pB) { return pA.sortKey < pB.sortKey; });
    mList.mViews.push_back(view);
}

void RenderList::Clear() {
    mViews.clear();
    mItems.clear();
    mLights.clear();
}

} // namespace rk
