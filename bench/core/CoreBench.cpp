// Frame dispatch and instantiation costs of the engine core.
#include "FrameLoop.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Three small behaviours with real per-frame work, so the measurement is dispatch plus a touch of data.
struct Spinner : rk::Behaviour {
    float Angle = 0;
    void Update() override { Angle += 90.f * 0.016f; }
};
struct Counter : rk::Behaviour {
    int Frames = 0;
    void Update() override { ++Frames; }
    void LateUpdate() override { Frames += 0; }
};
struct Physicsy : rk::Behaviour {
    float Velocity = 0;
    void FixedUpdate() override { Velocity += 0.02f; }
};

void BM_FrameDispatch1000x3(benchmark::State& state) {
    rk::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        rk::GameObject* go = rk::GameObject::Create("Object");
        go->AddComponent<Spinner>();
        go->AddComponent<Counter>();
        go->AddComponent<Physicsy>();
    }
    // Warm up: Starts run and behaviours without a callback drop out of the lists.
    engine.StepFrames(10);
    rk::bench::RunFrames(state, [&](uint64_t) { engine.StepFrame(); });
}
BENCHMARK(BM_FrameDispatch1000x3);

nlohmann::json FiftyObjectTemplate() {
    // A root with 7 branches of 7 leaves: 50 objects, each with a transform pose.
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    for (int b = 0; b < 7; ++b) {
        nlohmann::json branch = {{"name", "Branch" + std::to_string(b)},
                                 {"position", {b, 0, 0}},
                                 {"children", nlohmann::json::array()}};
        for (int l = 0; l < 6; ++l)
            branch["children"].push_back({{"name", "Leaf" + std::to_string(l)},
                                          {"position", {0, l, 0}},
                                          {"rotation", {0, 15 * l, 0}}});
        root["children"].push_back(branch);
    }
    // 1 + 7 + 42 = 50.
    return root;
}

void BM_Instantiate50(benchmark::State& state) {
    rk::Engine engine;
    std::vector<std::string> errors;
    std::shared_ptr<const rk::Template> tmpl = rk::Template::Compile(FiftyObjectTemplate(), "bench", errors);
    if (tmpl == nullptr) {
        state.SkipWithError("the benchmark template does not compile");
        return;
    }
    for (auto _ : state) {
        rk::GameObject* go = rk::Object::Instantiate(tmpl);
        benchmark::DoNotOptimize(go);
        rk::Object::DestroyImmediate(go);
    }
}
BENCHMARK(BM_Instantiate50);

void BM_EmptyFrame(benchmark::State& state) {
    rk::Engine engine;
    engine.StepFrames(2);
    rk::bench::RunFrames(state, [&](uint64_t) { engine.StepFrame(); });
}
BENCHMARK(BM_EmptyFrame);

} // namespace

BENCHMARK_MAIN();
