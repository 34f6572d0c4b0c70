// CPU cost of one frame on the GL backend: the engine builds the render list and the UI's draw list,
// the backend submits the shadow map, the lit pass and the UI. Counters: draw calls and heap
// allocations per frame (goals: at most 200 and none). Runs on SDL's offscreen (EGL) driver; without a
// GL context it reports that and measures nothing.

#include "BenchRoom.h"
#include "support/AllocationCounter.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

namespace {

constexpr glm::ivec2 SCREEN{540, 960};

/// A HUD over the room: a dozen panels and labels.
void BuildHud() {
    rk::GameObject* root = rk::GameObject::Create("Canvas");
    root->AddComponent<rk::Canvas>();
    root->AddComponent<rk::CanvasScaler>();
    for (int i = 0; i < 12; ++i) {
        rk::GameObject* go = rk::GameObject::Create("Panel");
        go->transform()->SetParent(root->transform(), false);
        rk::RectTransform* rt = rk::RectTransform::Of(go);
        rt->SetAnchoredPosition({-400.f + 70.f * static_cast<float>(i), 800.f});
        rt->SetSizeDelta({60.f, 60.f});
        go->AddComponent<rk::Image>()->color = {0.f, 0.f, 0.f, 0.5f};
        rk::GameObject* label = rk::GameObject::Create("Label");
        label->transform()->SetParent(go->transform(), false);
        rk::Text* text = label->AddComponent<rk::Text>();
        text->SetText("x" + std::to_string(i));
        text->fontSize = 32;
    }
}

void BM_GlFrameOfAHeavyRoom(benchmark::State& pState) {
    rk::GlWindowOptions options;
    options.Width = SCREEN.x;
    options.Height = SCREEN.y;
    options.Hidden = options.Offscreen = true;
    options.Vsync = false;
    std::unique_ptr<rk::GlWindow> window = rk::GlWindow::Open(options);
    std::unique_ptr<rk::GlRenderer> renderer = window != nullptr ? rk::GlRenderer::Create() : nullptr;
    if (renderer == nullptr) {
        pState.SkipWithError("no OpenGL 3.3 context with SDL's offscreen (EGL) driver");
        return;
    }
    rk::Device::SetScreenSize(SCREEN);
    {
        rk::Engine engine;
        const rk::bench::BenchRoomCounts counts = rk::bench::BuildBenchRoom();
        BuildHud();
        auto frame = [&] {
            engine.StepFrame();
            renderer->Render(&rk::RenderSystem::Find()->renderList(), &rk::UISystem::Find()->drawList(),
                             SCREEN);
        };
        // Warm-up: uploads, glyphs and buffer growth happen once.
        for (int i = 0; i < 3; ++i)
            frame();
        glFinish();
        uint64_t allocations = 0;
        for (auto _ : pState) {
            const rk::test::AllocationScope scope;
            frame();
            allocations += scope.Count();
        }
        glFinish();
        pState.counters["draw_calls"] = renderer->DrawCalls();
        pState.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
        pState.counters["renderers"] = counts.StaticRenderers + counts.SkinnedRenderers;
    }
    renderer.reset();
    window.reset();
}
BENCHMARK(BM_GlFrameOfAHeavyRoom)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
