// Cost of the tween update with 200 tweens running (moves, rotations, scales, jumps, floats).
#include "FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// The five cases take 40 tweens each and loop with a count of -1, so none of them finishes and the
// measured frames keep carrying the same load of 200.
void BM_Tweens200(benchmark::State& state) {
    rk::Engine engine;
    std::array<float, 40> values{};
    for (int i = 0; i < 200; ++i) {
        rk::Transform* t = rk::GameObject::Create("Tweened")->transform();
        const float f = static_cast<float>(i);
        switch (i % 5) {
        case 0:
            rk::Tweens::Move(t, {f, 1, 0}, 0.7f).SetLoops(-1, rk::LoopType::Yoyo);
            break;
        case 1:
            rk::Tweens::Rotate(t, glm::vec3(0, 170, 0), 0.9f)
                .SetLoops(-1, rk::LoopType::Yoyo)
                .SetUpdate(true);
            break;
        case 2:
            rk::Tweens::Scale(t, 2.f, 0.5f).SetLoops(-1, rk::LoopType::Yoyo).SetEase(rk::Ease::OutBack);
            break;
        case 3:
            rk::Tweens::Jump(t, {f, 0, 3}, 2.f, 1, 0.5f).SetLoops(-1, rk::LoopType::Restart);
            break;
        default: {
            // Every fifth index lands here, so i / 5 gives each float tween a slot of its own: i =
            // 4 takes slot 0 and i = 199 takes slot 39. The lambdas keep the raw address, so the
            // array must stay in place while frames run, and changing the tween count means
            // resizing it.
            float* v = &values[static_cast<size_t>(i / 5)];
            rk::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.3f)
                .SetLoops(-1, rk::LoopType::Yoyo);
        }
        }
    }
    // Ten frames run first, so the tweens' start-up stays out of the measured loop.
    engine.StepFrames(10);
    rk::bench::RunFrames(state, [&](uint64_t) { engine.StepFrame(); });
    state.counters["tweens"] = rk::Tweens::ActiveCount();
}
BENCHMARK(BM_Tweens200);

// Tweens that finish and are replaced every frame: the churn of short UI tweens.
void BM_TweenChurn(benchmark::State& state) {
    rk::Engine engine;
    rk::Transform* t = rk::GameObject::Create("Tweened")->transform();
    // These 200 are already queued when the loop adds its first 20, so the first step has 220
    // tweens to handle.
    for (int i = 0; i < 200; ++i)
        rk::Tweens::Move(t, {1, 0, 0}, 0.001f);
    rk::bench::RunFrames(state, [&](uint64_t) {
        for (int i = 0; i < 20; ++i)
            rk::Tweens::Move(t, {1, 0, 0}, 0.001f).OnComplete([] {});
        engine.StepFrame();
    });
}
BENCHMARK(BM_TweenChurn);

} // namespace

BENCHMARK_MAIN();
