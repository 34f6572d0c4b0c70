// The physics benchmark room stepped on the engine's components and on raw Bullet in one process.

#include "physics/PhysicsRoom.h"
#include "support/AllocationCounter.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The last steps, after the room has settled, count as the steady state for allocations.
constexpr int STEADY_STEPS = 500;

// Figures of one build's run. The listing is compared on the freshly built room, before its first
// step; the other three figures come from the stepping that follows.
struct Run {
    double MsPerStep = 0;
    double AllocationsPerStep = 0;
    int TriggerEnters = 0;
    int ListingDifferences = 0;
};

// Builds the raw room, compares its listing with pReference, then times all steps with one clock
// reading at each end. A mismatch is printed and counted but does not stop the run, so look at
// ListingDifferences before comparing times.
Run RunRaw(const std::string& pReference) {
    Run run;
    rk::bench::RawRoom room;
    std::string first;
    run.ListingDifferences = rk::bench::DiffListing(pReference, room.Dump(), &first);
    if (run.ListingDifferences != 0) std::fprintf(stderr, "raw room listing differs:\n  %s\n", first.c_str());
    uint64_t allocations = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rk::bench::ROOM_STEPS; ++i) {
        const uint64_t before = rk::test::AllocationCount();
        room.Step();
        // With 1500 steps in the room, those with i from 1000 to 1499 add to the sum, which is why
        // the average below divides by STEADY_STEPS and not by ROOM_STEPS.
        if (i >= rk::bench::ROOM_STEPS - STEADY_STEPS) allocations += rk::test::AllocationCount() - before;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.MsPerStep = ms / rk::bench::ROOM_STEPS;
    run.AllocationsPerStep = static_cast<double>(allocations) / STEADY_STEPS;
    run.TriggerEnters = room.TriggerEnters();
    return run;
}

// The fixed step length is set before the loop so that a frame of ROOM_STEP matches one
// room.Step() of RunRaw. The trigger counters in the scene write to the local enters through a
// pointer, so it has to live until the last step is done.
Run RunEngine(const std::string& pReference) {
    Run run;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(rk::bench::ROOM_STEP);
    int enters = 0;
    const auto items = rk::bench::BuildEngineRoom(&enters);
    std::string first;
    run.ListingDifferences = rk::bench::DiffListing(pReference, rk::bench::DumpRoom(items), &first);
    if (run.ListingDifferences != 0)
        std::fprintf(stderr, "engine room listing differs:\n  %s\n", first.c_str());
    engine.StepFrame(0.0); // starts the pillars' movers without stepping the world
    uint64_t allocations = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rk::bench::ROOM_STEPS; ++i) {
        const uint64_t before = rk::test::AllocationCount();
        engine.StepFrame(rk::bench::ROOM_STEP); // one fixed step per frame
        if (i >= rk::bench::ROOM_STEPS - STEADY_STEPS) allocations += rk::test::AllocationCount() - before;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.MsPerStep = ms / rk::bench::ROOM_STEPS;
    run.AllocationsPerStep = static_cast<double>(allocations) / STEADY_STEPS;
    run.TriggerEnters = enters;
    return run;
}

/// 1500 steps of 0.02 s on both builds; the reported time is the engine's per step.
void BM_PhysicsRoom(benchmark::State& pState) {
    const std::string reference = rk::bench::ReferenceListing();
    for (auto _ : pState) {
        const Run raw = RunRaw(reference);
        const Run engine = RunEngine(reference);
        // Manual time is given in seconds, so 0.5 ms per step is passed as 0.0005. The iteration
        // ran both rooms in full, but one engine step is what it reports.
        pState.SetIterationTime(engine.MsPerStep / 1000.0);
        pState.counters["raw_ms_per_step"] = raw.MsPerStep;
        pState.counters["engine_ms_per_step"] = engine.MsPerStep;
        pState.counters["engine_over_raw"] = engine.MsPerStep / raw.MsPerStep;
        pState.counters["raw_allocs_per_step"] = raw.AllocationsPerStep;
        pState.counters["engine_allocs_per_step"] = engine.AllocationsPerStep;
        pState.counters["raw_trigger_enters"] = raw.TriggerEnters;
        pState.counters["engine_trigger_enters"] = engine.TriggerEnters;
        pState.counters["raw_listing_diffs"] = raw.ListingDifferences;
        pState.counters["engine_listing_diffs"] = engine.ListingDifferences;
    }
}
// The iteration count is fixed because the library would otherwise choose it from the tiny
// reported time and run the whole room again and again. Counters are assigned, not summed, so each
// repetition shows its own run.
BENCHMARK(BM_PhysicsRoom)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

/// One step of a room where nothing dynamic is awake: the static boxes of its walls and props, and
/// living enemies whose animated bones are kinematic bodies without colliders, jointed bone to bone.
/// What it measures is the cost each step pays whatever happens in it.
void BM_AnimatedBonesStep(benchmark::State& pState) {
    // Six chains of seven bones make 42 kinematic bodies but 36 joints, as the first bone of a
    // chain has nothing to connect to.
    constexpr int ENEMIES = 6;
    constexpr int BONES = 7;
    constexpr int STATICS = 40;
    constexpr float STEP = 1.f / 60.f;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(STEP);
    for (int i = 0; i < STATICS; ++i) {
        rk::GameObject* wall = rk::GameObject::Create("Wall");
        // Eight boxes to a row, 3 m apart, put the 40 in five rows. A height of 1 centred at -0.5
        // leaves their tops at y = 0.
        wall->transform()->SetPosition(
            {static_cast<float>(i % 8) * 3.f, -0.5f, static_cast<float>(i / 8) * 3.f});
        wall->AddComponent<rk::BoxCollider>()->SetSize({2.f, 1.f, 2.f});
    }
    std::vector<rk::Transform*> bones;
    for (int e = 0; e < ENEMIES; ++e) {
        rk::GameObject* parent = rk::GameObject::Create("Enemy");
        parent->transform()->SetPosition({static_cast<float>(e) * 3.f, 1.f, 1.f});
        rk::Rigidbody* parentBody = nullptr;
        for (int b = 0; b < BONES; ++b) {
            rk::GameObject* bone = rk::GameObject::Create("Bone");
            bone->transform()->SetParent(parent->transform(), false);
            bone->transform()->SetLocalPosition({0.f, 0.2f, 0.f});
            auto* body = bone->AddComponent<rk::Rigidbody>();
            body->SetIsKinematic(true);
            if (parentBody != nullptr) bone->AddComponent<rk::CharacterJoint>()->ConnectedBody = parentBody;
            parentBody = body;
            // The new bone is the parent of the next one, so turning a bone also moves the rest of
            // its chain.
            parent = bone;
            bones.push_back(bone->transform());
        }
    }
    float time = 0.f;
    for (auto _ : pState) {
        time += STEP;
        for (size_t i = 0; i < bones.size(); ++i) {
            // The bones swing by up to 0.3 radians, neighbours in the list one radian of phase
            // apart, so poses keep changing from step to step. These writes are inside the timed
            // loop and count towards the result.
            const float angle = 0.3f * std::sin(time * 4.f + static_cast<float>(i));
            bones[i]->SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.f, 0.f, 1.f)));
        }
        engine.StepFrame(STEP); // one fixed step per frame
    }
}
BENCHMARK(BM_AnimatedBonesStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
