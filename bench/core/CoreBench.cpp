// Frame dispatch and instantiation costs of the engine core.
#include "FrameLoop.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <vector>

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

// Characters as the game holds them: a root with a spine of 4 bones and 4 limbs of 3 bones each. Per
// frame the root and one limb move, then every bone's world pose is read twice (physics sync and game
// code both ask), which is the pattern the kept world pose serves.
void BM_WorldPoseReads20Characters(benchmark::State& state) {
    rk::Engine engine;
    std::vector<rk::Transform*> roots;
    std::vector<rk::Transform*> bones;
    for (int c = 0; c < 20; ++c) {
        rk::Transform* root = rk::GameObject::Create("Character")->transform();
        roots.push_back(root);
        rk::Transform* spine = root;
        for (int s = 0; s < 4; ++s) {
            rk::Transform* bone = rk::GameObject::Create("Spine")->transform();
            bone->SetParent(spine, false);
            bone->SetLocalPosition({0, 0.3f, 0});
            bones.push_back(bone);
            spine = bone;
        }
        for (int l = 0; l < 4; ++l) {
            rk::Transform* limb = spine;
            for (int b = 0; b < 3; ++b) {
                rk::Transform* bone = rk::GameObject::Create("Limb")->transform();
                bone->SetParent(limb, false);
                bone->SetLocalPosition({0.2f * static_cast<float>(l - 2), -0.25f, 0});
                bone->SetLocalEulerAngles({10.f * static_cast<float>(b), 0, 0});
                bones.push_back(bone);
                limb = bone;
            }
        }
    }
    rk::bench::RunFrames(state, [&](uint64_t pFrame) {
        const float t = static_cast<float>(pFrame % 600) * 0.01f;
        for (size_t i = 0; i < roots.size(); ++i) {
            roots[i]->SetLocalPosition({static_cast<float>(i), 0, t});
            bones[i * 16 + 5]->SetLocalEulerAngles({t * 30.f, 0, 0});
        }
        for (int pass = 0; pass < 2; ++pass)
            for (const rk::Transform* bone : bones) {
                benchmark::DoNotOptimize(bone->position());
                benchmark::DoNotOptimize(bone->rotation());
            }
    });
}
BENCHMARK(BM_WorldPoseReads20Characters);

} // namespace

BENCHMARK_MAIN();
