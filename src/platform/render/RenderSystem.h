#pragma once

// The render module's frame work: it keeps the lists of enabled renderers and cameras, computes
// skinned renderers' bone palettes after LateUpdate, and builds the per-camera render list the GL
// backend draws (headless runs build it too and draw nothing).

#include "platform/core/Engine.h"

#include <vector>

namespace rk {

class Renderer;

/// Lists what can be drawn and builds each frame's render list.
class RenderSystem final : public EngineSystem {
public:
    /// The running engine's render system, created on first use; null without an engine.
    static RenderSystem* Get();
    /// The running engine's render system if it exists already.
    static RenderSystem* Find();

    /// Lists an enabled renderer of an active object (Renderer::OnEnable calls this).
    void AddRenderer(Renderer* pRenderer);
    /// Unlists it (Renderer::OnDisable calls this).
    void RemoveRenderer(Renderer* pRenderer);
    /// Every listed renderer, in the order they were enabled (with holes filled from the back).
    const std::vector<Renderer*>& renderers() const { return mRenderers; }

private:
    std::vector<Renderer*> mRenderers;
};

} // namespace rk
