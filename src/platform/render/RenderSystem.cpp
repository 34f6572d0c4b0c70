#include "platform/render/RenderSystem.h"

#include "platform/render/Renderer.h"

namespace rk {

RenderSystem* RenderSystem::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? &engine->GetSystem<RenderSystem>() : nullptr;
}

RenderSystem* RenderSystem::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AddRenderer(Renderer* pRenderer) {
    if (pRenderer->mRenderSlot >= 0) return;
    pRenderer->mRenderSlot = static_cast<int>(mRenderers.size());
    mRenderers.push_back(pRenderer);
}

void RenderSystem::RemoveRenderer(Renderer* pRenderer) {
    const int slot = pRenderer->mRenderSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= mRenderers.size() ||
        mRenderers[static_cast<size_t>(slot)] != pRenderer)
        return;
    // Swap with the last: order among renderers is decided by the sort key, not by this list.
    Renderer* last = mRenderers.back();
    mRenderers[static_cast<size_t>(slot)] = last;
    last->mRenderSlot = slot;
    mRenderers.pop_back();
    pRenderer->mRenderSlot = -1;
}

} // namespace rk
