// The heaviest room of a level: 12 awake enemies walking up to the player and attacking, 4 ragdolls
// flying, 2 breakables fragmenting and a bomb blowing apart, stepped frame by frame on the engine;
// beside it the raw Bullet step of the very same bodies and joints, and the heap allocations of the
// engine's frames once every fragment exists.
//
// What each side does per measured step:
// - engine: a whole frame — game code, animation, crowd, the transform sync, Bullet's step, the write
//   back and the contact events.
// - raw: the engine's own world, built the same way from the same starting state, stepped directly
//   by Bullet. Its kinematic bodies (the live enemies' animated bones, the player) follow the very
//   poses they had in an engine run recorded before any timing, set the way any Bullet program moves
//   a kinematic body (new transform, wake it), so both sides pay for the same moving bodies and the
//   ratio is the engine's and the game's overhead alone.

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
#include <vector>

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

// One kinematic body's new pose in one measured step, by its index in the freshly built world.
struct KinematicMove {
    int Index = 0;
    btTransform Pose;
};
// The moves of every measured step, step after step, and where each step's moves end.
struct KinematicScript {
    std::vector<KinematicMove> Moves;
    std::vector<size_t> StepEnds;
};

// The kinematic bodies of a freshly built room, in the world's order (the same in every build).
std::vector<btRigidBody*> KinematicBodies(btDiscreteDynamicsWorld& pWorld) {
    std::vector<btRigidBody*> bodies;
    btCollisionObjectArray& objects = pWorld.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (btRigidBody* rb = btRigidBody::upcast(objects[i]); rb != nullptr && rb->isKinematicObject())
            bodies.push_back(rb);
    return bodies;
}

// Runs the engine once, untimed, and records where its kinematic bodies went in each step.
KinematicScript RecordKinematics() {
    KinematicScript script;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(STEP);
    BuildRoom(engine);
    btDiscreteDynamicsWorld& world = *rk::PhysicsWorld::Current()->bulletWorld();
    const std::vector<btRigidBody*> bodies = KinematicBodies(world);
    std::vector<btTransform> last;
    for (btRigidBody* rb : bodies)
        last.push_back(rb->getWorldTransform());
    for (int i = 0; i < MEASURED_FRAMES; ++i) {
        engine.StepFrame(STEP);
        // A body the game removed (an enemy turned ragdoll) stays where it was last seen.
        btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (size_t k = 0; k < bodies.size(); ++k) {
            if (objects.findLinearSearch(bodies[k]) == objects.size() || !bodies[k]->isKinematicObject())
                continue;
            const btTransform& pose = bodies[k]->getWorldTransform();
            if (pose == last[k]) continue;
            last[k] = pose;
            script.Moves.push_back({static_cast<int>(k), pose});
        }
        script.StepEnds.push_back(script.Moves.size());
    }
    return script;
}

// The same room built the same way, then only Bullet's own step on its world with the recorded
// kinematic motion: no game code, no transform sync, no events.
Run RunRaw(const KinematicScript& pScript) {
    Run run;
    rk::Engine engine;
    rk::Time::SetFixedDeltaTime(STEP);
    run.Contents = BuildRoom(engine);
    btDiscreteDynamicsWorld* world = rk::PhysicsWorld::Current()->bulletWorld();
    const std::vector<btRigidBody*> bodies = KinematicBodies(*world);
    const auto start = Clock::now();
    size_t move = 0;
    for (int i = 0; i < MEASURED_FRAMES; ++i) {
        for (; move < pScript.StepEnds[static_cast<size_t>(i)]; ++move) {
            const KinematicMove& m = pScript.Moves[move];
            if (m.Index >= static_cast<int>(bodies.size())) continue;
            btRigidBody* rb = bodies[static_cast<size_t>(m.Index)];
            rb->setWorldTransform(m.Pose);
            rb->activate(true);
        }
        world->stepSimulation(STEP, 0, STEP);
    }
    run.MsPerStep = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / MEASURED_FRAMES;
    return run;
}

// Each side is measured this many times, alternating, and its fastest round kept: a round is a few
// milliseconds, so one preemption on a shared machine would otherwise decide the ratio.
constexpr int ROUNDS = 5;

void BM_HeaviestRoom(benchmark::State& pState) {
    Prepare();
    const KinematicScript script = RecordKinematics();
    for (auto _ : pState) {
        Run raw = RunRaw(script);
        Run engine = RunEngine();
        for (int round = 1; round < ROUNDS; ++round) {
            raw.MsPerStep = std::min(raw.MsPerStep, RunRaw(script).MsPerStep);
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
        pState.counters["kinematic_moves_per_step"] =
            static_cast<double>(script.Moves.size()) / MEASURED_FRAMES;
    }
}
BENCHMARK(BM_HeaviestRoom)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
