// The UI's frame cost: layout, event routing and the draw list for a screen's worth of elements.
#include "FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Both anchors sit at the parent's middle, so the position given is an offset from there. The
// parent is set first, with false for the second argument, and the layout values are written
// afterwards.
rk::RectTransform* Rect(rk::Component* pParent, const std::string& pName, glm::vec2 pPosition,
                        glm::vec2 pSize) {
    rk::GameObject* go = rk::GameObject::Create(pName);
    go->transform()->SetParent(pParent->transform(), false);
    rk::RectTransform* rect = rk::RectTransform::Of(go);
    rect->SetAnchorMin(glm::vec2(0.5f));
    rect->SetAnchorMax(glm::vec2(0.5f));
    rect->SetAnchoredPosition(pPosition);
    rect->SetSizeDelta(pSize);
    return rect;
}

// A busy screen: 20 masked panels, each with 8 images (one filled and animated) and 2 labels,
// plus a pointer dragging across it every frame.
void BM_UiFrame200Elements(benchmark::State& state) {
    rk::Device::ResetForTests();
    rk::Engine engine;
    rk::GameObject* root = rk::GameObject::Create("Canvas");
    rk::Canvas* canvas = root->AddComponent<rk::Canvas>();
    root->AddComponent<rk::CanvasScaler>();
    std::vector<rk::Image*> bars;
    for (int p = 0; p < 20; ++p) {
        // Four columns and five rows: p / 4 is an integer division and picks the row. Panel 0 goes
        // to (-375, -700) and panel 19 to (375, 700); steps of 250 by 350 leave a gap of 10
        // between panels of 240 by 340.
        rk::RectTransform* panel =
            Rect(canvas, "Panel", {(p % 4) * 250.f - 375.f, (p / 4) * 350.f - 700.f}, {240, 340});
        panel->gameObject()->AddComponent<rk::Image>();
        panel->gameObject()->AddComponent<rk::Mask>();
        for (int i = 0; i < 8; ++i) {
            rk::Image* image = Rect(panel, "Icon", {0.f, i * 40.f - 140.f}, {200, 36})
                                   ->gameObject()
                                   ->AddComponent<rk::Image>();
            // One image per panel is kept, so the loop changes 20 fill amounts each frame.
            if (i == 0) {
                image->type = rk::ImageType::Filled;
                bars.push_back(image);
            }
        }
        for (int t = 0; t < 2; ++t)
            Rect(panel, "Label", {0.f, t * 60.f - 30.f}, {220, 50})
                ->gameObject()
                ->AddComponent<rk::Text>()
                ->SetText("Level 12 关卡");
    }
    engine.StepFrames(3);
    // Pressed once before the loop and released after it, so every move in between belongs to one
    // held pointer. The point equals the drag's position at phase 0.
    rk::UIInput::PointerDown(0, {100.f, 100.f});
    rk::bench::RunFrames(state, [&](uint64_t pFrame) {
        // The phase climbs from 0 to 119/120 and then wraps. Frame 60 gives 0.5, half-filled bars
        // and a pointer at (500, 900); at frame 120 the pointer jumps back to (100, 100).
        const float phase = static_cast<float>(pFrame % 120) / 120.f;
        for (rk::Image* bar : bars)
            bar->SetFillAmount(phase);
        rk::UIInput::PointerMove(0, {100.f + phase * 800.f, 100.f + phase * 1600.f});
        engine.StepFrame();
        benchmark::DoNotOptimize(engine.GetSystem<rk::UISystem>().drawList());
    });
    rk::UIInput::PointerUp(0, {900.f, 1700.f});
}
BENCHMARK(BM_UiFrame200Elements);

} // namespace

BENCHMARK_MAIN();
