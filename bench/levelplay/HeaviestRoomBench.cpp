// The heaviest room of a level: 12 awake enemies walking up to the player and attacking, 4 ragdolls
// flying, 2 breakables fragmenting and a bomb blowing apart, stepped frame by frame on the engine;
// beside it the raw Bullet step of the very same bodies and joints (the engine's own world stepped
// directly, from the same starting state), and the heap allocations of the engine's frames once
// every fragment exists.

#include "support/AllocationCounter.h"

#include "app/Registration.h"
#include "levelplay/Bomb.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/Enemy.h"
#include "levelplay/PlayerController.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float STEP = 0.02f;
// Frames before the measurement: the kicks, the blast and the crumbles happen in the first one.
constexpr int WARM_FRAMES = 10;
// Measured frames, one physics step each: the ragdolls and fragments are still in flight.
constexpr int MEASURED_FRAMES = 100;

struct Room {
    int AwakeEnemies = 0;
    int Ragdolls = 0;
    int Fragments = 0;
};

rk::GameObject* Spawn(const char* pPath, const glm::vec3& pPos) {
    return rk::Object::Instantiate(rk::Resources::Load<rk::Template>(pPath), pPos, glm::quat(1, 0, 0, 0));
}

Room BuildRoom(rk::Engine& pEngine) {
    Room room;
    rk::NavSource floor;
    floor.LocalToWorld = glm::translate(glm::mat4(1.f), glm::vec3(0, -0.5f, 0));
    floor.Size = glm::vec3(40, 1, 40);
    pEngine.GetSystem<rk::NavSystem>().SetNavMesh(
        rk::NavMeshBuilder::BakeCached({floor}, rk::NavBakeSettings{}));
    rk::GameObject* ground = rk::GameObject::Create("Ground");
    ground->SetLayer(9);
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<rk::BoxCollider>()->SetSize({40, 1, 40});

    rk::GameObject* player = rk::GameObject::Create("Player");
    player->SetTag("Player");
    player->AddComponent<rk::Rigidbody>()->SetIsKinematic(true);
    auto* capsule = player->AddComponent<rk::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.6f);
    capsule->SetCenter({0, 0.8f, 0});
    GameManager::Instance()->CurPlayer = player->AddComponent<PlayerController>();

    // Twelve enemies on a ring, half of them already within reach so they attack while the rest walk.
    for (int i = 0; i < 12; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 12.f;
        const float radius = i % 2 == 0 ? 1.8f : 6.f;
        Enemy* enemy = Spawn("Prefabs/Enemies/Grunt", {radius * std::cos(angle), 0, radius * std::sin(angle)})
                           ->GetComponent<Enemy>();
        enemy->InitStay = false;
        enemy->WakeUp();
        ++room.AwakeEnemies;
    }
    // Four enemies kicked to death at once, their ragdolls flying across the room.
    rk::GameObject* kicker = rk::GameObject::Create("Kicker");
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 at(-9.f + 6.f * static_cast<float>(i), 0, 10.f);
        Enemy* enemy = Spawn("Prefabs/Enemies/Grunt", at)->GetComponent<Enemy>();
        kicker->transform()->SetPosition(at - glm::vec3(0, 0, 1));
        enemy->Kicked(kicker->transform());
        ++room.Ragdolls;
    }
    // Two breakables cut and crumbled with a blast, and a bomb blowing apart.
    rk::GameObject* breakables = rk::GameObject::Create("BreakableRoot");
    Spawn("Prefabs/Props/Wall", {-6, 0, -10})->transform()->SetParent(breakables->transform(), true);
    Spawn("Prefabs/Props/Pot", {6, 0, -10})->transform()->SetParent(breakables->transform(), true);
    for (BreakableUnit* unit : breakables->GetComponentsInChildren<BreakableUnit>()) {
        unit->Fragment();
        unit->AttachRigid();
        unit->Crumble(true);
    }
    Spawn("Prefabs/Props/Bomb", {0, 0, -6})->GetComponent<Bomb>()->Explode();
    for (int i = 0; i < WARM_FRAMES; ++i)
        pEngine.StepFrame(STEP);
    for (BreakableUnit* unit : breakables->GetComponentsInChildren<BreakableUnit>())
        for (const auto& rigid : unit->RBodies())
            if (rigid != nullptr) room.Fragments += static_cast<int>(rigid->bodies().size());
    return room;
}

struct Run {
    double MsPerStep = 0;
    double AllocationsPerFrame = 0;
    Room Contents;
};

void Prepare() {
    rk::Log::SetConsoleLevel(rk::LogLevel::Error);
    rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
    rk::InstallContentLoaders();
    RegisterAllTypes();
    rk::PlayerPrefs::Use(nullptr);
}

Run RunEngine() {
    Run run;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(STEP);
    run.Contents = BuildRoom(engine);
    uint64_t allocations = 0;
    const auto start = Clock::now();
    for (int i = 0; i < MEASURED_FRAMES; ++i) {
        const uint64_t before = rk::test::AllocationCount();
        engine.StepFrame(STEP);
        allocations += rk::test::AllocationCount() - before;
    }
    run.MsPerStep = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / MEASURED_FRAMES;
    run.AllocationsPerFrame = static_cast<double>(allocations) / MEASURED_FRAMES;
    return run;
}

// The same room built the same way, then only Bullet's own step on its world: no game code, no
// transform sync, no events.
Run RunRaw() {
    Run run;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(STEP);
    run.Contents = BuildRoom(engine);
    btDiscreteDynamicsWorld* world = rk::PhysicsWorld::Current()->bulletWorld();
    const auto start = Clock::now();
    for (int i = 0; i < MEASURED_FRAMES; ++i)
        world->stepSimulation(STEP, 0, STEP);
    run.MsPerStep = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / MEASURED_FRAMES;
    return run;
}

// Each side is measured this many times, alternating, and its fastest round kept: a round is a few
// milliseconds, so one preemption on a shared machine would otherwise decide the ratio.
constexpr int ROUNDS = 5;

void BM_HeaviestRoom(benchmark::State& pState) {
    Prepare();
    for (auto _ : pState) {
        Run raw = RunRaw();
        Run engine = RunEngine();
        for (int round = 1; round < ROUNDS; ++round) {
            raw.MsPerStep = std::min(raw.MsPerStep, RunRaw().MsPerStep);
            const Run again = RunEngine();
            engine.MsPerStep = std::min(engine.MsPerStep, again.MsPerStep);
            engine.AllocationsPerFrame = std::max(engine.AllocationsPerFrame, again.AllocationsPerFrame);
        }
        pState.SetIterationTime(engine.MsPerStep / 1000.0);
        pState.counters["raw_bullet_ms_per_step"] = raw.MsPerStep;
        pState.counters["engine_ms_per_frame"] = engine.MsPerStep;
        pState.counters["engine_over_raw"] = engine.MsPerStep / raw.MsPerStep;
        pState.counters["allocs_per_frame"] = engine.AllocationsPerFrame;
        pState.counters["awake_enemies"] = engine.Contents.AwakeEnemies;
        pState.counters["ragdolls"] = engine.Contents.Ragdolls;
        pState.counters["fragments"] = engine.Contents.Fragments;
    }
}
BENCHMARK(BM_HeaviestRoom)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
