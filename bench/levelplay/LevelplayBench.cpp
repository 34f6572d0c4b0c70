// The shipped guide level as the game plays it, frame by frame, beside a raw Bullet world stepping
// the same collision objects (shapes shared, poses copied) in the same process.

#include "support/AllocationCounter.h"

#include "app/Registration.h"
#include "levelplay/GameLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/Room.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UISystem.h"
#include "progression/GameManager.h"
#include "progression/StaticOtherConfig.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WARM_UP_FRAMES = 180;
constexpr int MEASURED_FRAMES = 1200;
constexpr float STEP = 0.02f;

struct Run {
    double MsPerFrame = 0;
    double AllocationsPerFrame = 0;
    double StepsPerFrame = 0;
};

/// The engine's Bullet objects copied into a world of their own: same shapes, poses, flags and
/// filters, stepped and scanned for trigger overlaps the way a hand-written loop would.
class RawCopy {
public:
    explicit RawCopy(btDiscreteDynamicsWorld& pSource)
        : mDispatcher(&mConfig), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfig) {
        mWorld.setGravity(pSource.getGravity());
        const btCollisionObjectArray& objects = pSource.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* source = objects[i];
            const btBroadphaseProxy* proxy = source->getBroadphaseHandle();
            const int group = proxy != nullptr ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy != nullptr ? proxy->m_collisionFilterMask : -1;
            if (const btRigidBody* body = btRigidBody::upcast(source)) {
                const float inverse = body->getInvMass();
                btVector3 inertia(0, 0, 0);
                const float mass = inverse > 0.f ? 1.f / inverse : 0.f;
                if (mass > 0.f) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
                auto copy = std::make_unique<btRigidBody>(
                    mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()), inertia);
                copy->setWorldTransform(body->getWorldTransform());
                copy->setCollisionFlags(body->getCollisionFlags());
                copy->setActivationState(body->getActivationState());
                copy->setLinearVelocity(body->getLinearVelocity());
                mWorld.addRigidBody(copy.get(), group, mask);
                mObjects.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(source->getCollisionShape()));
                copy->setWorldTransform(source->getWorldTransform());
                copy->setCollisionFlags(source->getCollisionFlags());
                mWorld.addCollisionObject(copy.get(), group, mask);
                mObjects.push_back(std::move(copy));
            }
        }
        mSeen.reserve(256);
        mInside.reserve(256);
    }
    ~RawCopy() {
        for (auto& object : mObjects)
            mWorld.removeCollisionObject(object.get());
    }

    void Step() {
        mWorld.stepSimulation(STEP, 0, STEP);
        mSeen.clear();
        for (int i = 0; i < mDispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* pm = mDispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = pm->getBody0();
            const btCollisionObject* b = pm->getBody1();
            if (a->hasContactResponse() == b->hasContactResponse()) continue;
            for (int k = 0; k < pm->getNumContacts(); ++k)
                if (pm->getContactPoint(k).getDistance() <= 0.f) {
                    mSeen.emplace_back(a, b);
                    break;
                }
        }
        std::sort(mSeen.begin(), mSeen.end());
        std::swap(mInside, mSeen);
    }
    int Objects() const { return static_cast<int>(mObjects.size()); }

private:
    btDefaultCollisionConfiguration mConfig;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    std::vector<std::unique_ptr<btCollisionObject>> mObjects;
    std::vector<std::pair<const void*, const void*>> mSeen;
    std::vector<std::pair<const void*, const void*>> mInside;
};

/// Boots the shipped "Game" scene at level 1 with every enemy of every room awake.
void BootGuideLevel(rk::Engine& pEngine) {
    GameManager::Instance()->SetCurrentLevel(1);
    pEngine.LoadSceneImmediate("Game");
    pEngine.StepFrame();
    if (MapManager* map = GameManager::Instance()->CurMap.Get())
        for (const rk::Ref<Room>& room : map->AllRooms())
            if (Room* r = room.Get()) r->WakeUpAllEnemy();
}

Run MeasureEngine(rk::Engine& pEngine) {
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        pEngine.StepFrame();
    rk::PhysicsWorld* physics = rk::PhysicsWorld::Find();
    const int64_t stepsBefore = physics != nullptr ? physics->StepCount() : 0;
    const uint64_t allocations = rk::test::AllocationCount();
    const auto start = Clock::now();
    for (int i = 0; i < MEASURED_FRAMES; ++i)
        pEngine.StepFrame();
    Run run;
    run.MsPerFrame =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / MEASURED_FRAMES;
    run.AllocationsPerFrame =
        static_cast<double>(rk::test::AllocationCount() - allocations) / MEASURED_FRAMES;
    const int64_t steps = (physics != nullptr ? physics->StepCount() : 0) - stepsBefore;
    run.StepsPerFrame = static_cast<double>(steps) / MEASURED_FRAMES;
    return run;
}

double MeasureRawStepMs(RawCopy& pRaw) {
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        pRaw.Step();
    const auto start = Clock::now();
    for (int i = 0; i < MEASURED_FRAMES; ++i)
        pRaw.Step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / MEASURED_FRAMES;
}

/// One frame of the guide level (player idle at the spawn point, every enemy awake) against the raw
/// step of the same bodies scaled to the engine's steps per frame.
void BM_GuideLevelFrame(benchmark::State& pState) {
    for (auto _ : pState) {
        rk::Engine engine;
        Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
        BootGuideLevel(engine);
        const Run run = MeasureEngine(engine);
        rk::PhysicsWorld* physics = rk::PhysicsWorld::Find();
        double rawStep = 0;
        int objects = 0;
        if (physics != nullptr && physics->bulletWorld() != nullptr) {
            RawCopy raw(*physics->bulletWorld());
            objects = raw.Objects();
            rawStep = MeasureRawStepMs(raw);
        }
        const double rawPerFrame = rawStep * run.StepsPerFrame;
        pState.SetIterationTime(run.MsPerFrame / 1000.0);
        pState.counters["engine_ms_per_frame"] = run.MsPerFrame;
        pState.counters["raw_ms_per_frame"] = rawPerFrame;
        pState.counters["engine_over_raw"] = rawPerFrame > 0 ? run.MsPerFrame / rawPerFrame : 0;
        pState.counters["engine_allocs_per_frame"] = run.AllocationsPerFrame;
        pState.counters["steps_per_frame"] = run.StepsPerFrame;
        pState.counters["bullet_objects"] = objects;
    }
}
BENCHMARK(BM_GuideLevelFrame)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

/// The same level with the stick held forward: the player walks, is steered into the rooms, turns
/// and kicks. Kicks start tweens and timers, so this is not a steady state; it shows what play costs.
/// The stick is the screens' on-screen joystick: a scene without their UI root stands still here.
void BM_GuideLevelWalked(benchmark::State& pState) {
    for (auto _ : pState) {
        rk::Engine engine;
        Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
        BootGuideLevel(engine);
        rk::UIInput::SetKeyAxis(0.f, 1.f);
        const Run run = MeasureEngine(engine);
        rk::UIInput::SetKeyAxis(0.f, 0.f);
        pState.SetIterationTime(run.MsPerFrame / 1000.0);
        pState.counters["engine_ms_per_frame"] = run.MsPerFrame;
        pState.counters["engine_allocs_per_frame"] = run.AllocationsPerFrame;
    }
}
BENCHMARK(BM_GuideLevelWalked)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    rk::Log::SetConsoleLevel(rk::LogLevel::Error);
    rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
    rk::InstallContentLoaders();
    RegisterAllTypes();
    rk::PlayerPrefs::Use(nullptr);
    // The bridge would log every remote-switch read; a player reads one per frame.
    StaticOtherConfig::IsDebugLog = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
