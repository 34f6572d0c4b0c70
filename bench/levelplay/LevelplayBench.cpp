// The shipped guide level as the game plays it, frame by frame, beside a raw Bullet world stepping
// the same collision objects (shapes shared, poses copied) in the same process.

#include "support/AllocationCounter.h"

#include "app/Registration.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/GameLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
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

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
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

/// Runs before each frame of a measurement (the scenario's own input); nothing by default.
using FrameHook = void (*)();

Run MeasureEngine(rk::Engine& pEngine, FrameHook pBeforeFrame = nullptr) {
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        if (pBeforeFrame != nullptr) pBeforeFrame();
        pEngine.StepFrame();
    }
    rk::PhysicsWorld* physics = rk::PhysicsWorld::Find();
    const int64_t stepsBefore = physics != nullptr ? physics->StepCount() : 0;
    const uint64_t allocations = rk::test::AllocationCount();
    const auto start = Clock::now();
    for (int i = 0; i < MEASURED_FRAMES; ++i) {
        if (pBeforeFrame != nullptr) pBeforeFrame();
        pEngine.StepFrame();
    }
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

/// Walked as above, the game slowed down the whole time: bullet time is entered again whenever it ends
/// (its stages, timers and post effects run throughout; the entries themselves are counted too).
void BM_GuideLevelBulletTime(benchmark::State& pState) {
    for (auto _ : pState) {
        rk::Engine engine;
        Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
        BootGuideLevel(engine);
        rk::UIInput::SetKeyAxis(0.f, 1.f);
        const Run run = MeasureEngine(engine, [] {
            PlayerController* player = GameManager::Instance()->CurPlayer.Get();
            BulletTimeController* bt =
                player != nullptr ? player->GetComponent<BulletTimeController>() : nullptr;
            if (bt != nullptr && !bt->IsInBT()) bt->EnterBT();
        });
        rk::UIInput::SetKeyAxis(0.f, 0.f);
        pState.SetIterationTime(run.MsPerFrame / 1000.0);
        pState.counters["engine_ms_per_frame"] = run.MsPerFrame;
        pState.counters["engine_allocs_per_frame"] = run.AllocationsPerFrame;
    }
}
BENCHMARK(BM_GuideLevelBulletTime)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

/// A copy of a Bullet shape made from its parameters, the way a program building its world from the
/// same files would make it.
std::unique_ptr<btCollisionShape> CloneShape(const btCollisionShape* pShape,
                                             std::vector<std::unique_ptr<btCollisionShape>>& pKeep) {
    std::unique_ptr<btCollisionShape> copy;
    if (const auto* box = dynamic_cast<const btBoxShape*>(pShape)) {
        copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithoutMargin());
    } else if (const auto* sphere = dynamic_cast<const btSphereShape*>(pShape)) {
        copy = std::make_unique<btSphereShape>(sphere->getRadius());
    } else if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(pShape)) {
        copy = std::make_unique<btCapsuleShape>(capsule->getRadius(), 2.f * capsule->getHalfHeight());
    } else if (const auto* hull = dynamic_cast<const btConvexHullShape*>(pShape)) {
        copy = std::make_unique<btConvexHullShape>(&hull->getUnscaledPoints()->getX(), hull->getNumPoints());
    } else if (const auto* compound = dynamic_cast<const btCompoundShape*>(pShape)) {
        auto parent = std::make_unique<btCompoundShape>();
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            std::unique_ptr<btCollisionShape> child = CloneShape(compound->getChildShape(i), pKeep);
            parent->addChildShape(compound->getChildTransform(i), child.get());
            pKeep.push_back(std::move(child));
        }
        copy = std::move(parent);
    } else {
        copy = std::make_unique<btEmptyShape>();
    }
    copy->setLocalScaling(pShape->getLocalScaling());
    copy->setMargin(pShape->getMargin());
    return copy;
}

/// The bare cost of what loading a level must do: read and parse (pictures: decode) each of its
/// files, and build a Bullet world of its collision objects (new shapes, same poses, masses and
/// filters).
double BareLoadMs(const std::vector<std::filesystem::path>& pFiles, btDiscreteDynamicsWorld& pSource) {
    const auto start = Clock::now();
    size_t parsed = 0;
    for (const std::filesystem::path& file : pFiles) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string& bytes = text.str();
        if (file.extension() == ".json") {
            const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
            parsed += json.size();
        } else if (file.extension() == ".png" || file.extension() == ".jpg") {
            // A picture's parse is its decoding, as a renderer needs the pixels.
            int w = 0, h = 0, n = 0;
            unsigned char* pixels =
                stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), &w, &h, &n, 4);
            parsed += static_cast<size_t>(w) * static_cast<size_t>(h);
            stbi_image_free(pixels);
        } else {
            parsed += bytes.size();
        }
    }
    benchmark::DoNotOptimize(parsed);
    {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        const btCollisionObjectArray& source = pSource.getCollisionObjectArray();
        for (int i = 0; i < source.size(); ++i) {
            const btCollisionObject* object = source[i];
            std::unique_ptr<btCollisionShape> shape = CloneShape(object->getCollisionShape(), shapes);
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            const int group = proxy != nullptr ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy != nullptr ? proxy->m_collisionFilterMask : -1;
            if (const btRigidBody* body = btRigidBody::upcast(object)) {
                const float mass = body->getInvMass() > 0.f ? 1.f / body->getInvMass() : 0.f;
                btVector3 inertia(0, 0, 0);
                if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
                auto copy = std::make_unique<btRigidBody>(mass, nullptr, shape.get(), inertia);
                copy->setWorldTransform(body->getWorldTransform());
                copy->setCollisionFlags(body->getCollisionFlags());
                world.addRigidBody(copy.get(), group, mask);
                objects.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(shape.get());
                copy->setWorldTransform(object->getWorldTransform());
                copy->setCollisionFlags(object->getCollisionFlags());
                world.addCollisionObject(copy.get(), group, mask);
                objects.push_back(std::move(copy));
            }
            shapes.push_back(std::move(shape));
        }
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// The level whose template file is the largest of the first cycle (guides and one round of
/// templates; later levels repeat them).
int LargestTemplateLevel() {
    int best = 1;
    std::uintmax_t bestSize = 0;
    for (int level = 1; level <= 12; ++level) {
        GameManager::Instance()->SetCurrentLevel(level);
        const auto file = rk::Resources::FindFile(
            "Prefabs/Levels/" + GameManager::Instance()->GetLevelTemplateName(), {".json"});
        std::error_code ec;
        const std::uintmax_t size = file ? std::filesystem::file_size(*file, ec) : 0;
        if (size > bestSize) {
            bestSize = size;
            best = level;
        }
    }
    return best;
}

/// Loading "Game" for the largest level template from a cold content cache (every file read,
/// parsed, compiled and built; the first frames, where the map is set up and the bodies join the
/// physics world, included) against the bare
/// cost of reading and parsing the same files and building a Bullet world of the same objects.
void BM_LoadGame(benchmark::State& pState) {
    const int level = LargestTemplateLevel();
    for (auto _ : pState) {
        double loadMs = 0;
        double bareMs = 0;
        for (int round = 0; round < 3; ++round) {
            rk::Engine engine;
            Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
            GameManager::Instance()->SetCurrentLevel(level);
            rk::Resources::ClearCache();
            std::vector<std::filesystem::path> files;
            rk::Resources::DelFileRead = [&files](const std::filesystem::path& pFile) {
                files.push_back(pFile);
            };
            const auto start = Clock::now();
            engine.LoadSceneImmediate("Game");
            // Bodies join the Bullet world at the first physics step.
            for (int frame = 0; frame < 4; ++frame)
                engine.StepFrame();
            const double load = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            rk::Resources::DelFileRead = nullptr;
            rk::PhysicsWorld* physics = rk::PhysicsWorld::Find();
            if (physics == nullptr || physics->bulletWorld() == nullptr) continue;
            const double bare = BareLoadMs(files, *physics->bulletWorld());
            // Fastest of three rounds on each side: one preemption must not decide the ratio.
            loadMs = round == 0 ? load : std::min(loadMs, load);
            bareMs = round == 0 ? bare : std::min(bareMs, bare);
            pState.counters["files"] = static_cast<double>(files.size());
            pState.counters["bullet_objects"] = physics->bulletWorld()->getNumCollisionObjects();
        }
        pState.SetIterationTime(loadMs / 1000.0);
        pState.counters["level"] = level;
        pState.counters["load_ms"] = loadMs;
        pState.counters["bare_ms"] = bareMs;
        pState.counters["load_over_bare"] = bareMs > 0 ? loadMs / bareMs : 0;
    }
}
BENCHMARK(BM_LoadGame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// Loading "Game" again for a level already played in the process (a replay, or a later level of
/// the same template): content, cuts and navmesh bakes are cached, so what is left is building the
/// scene and its first frames. The bomb-heaviest template of the first cycle is the one loaded.
void BM_ReloadGame(benchmark::State& pState) {
    rk::Engine engine;
    Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
    int level = 1;
    size_t most = 0;
    for (int candidate = 1; candidate <= 12; ++candidate) {
        GameManager::Instance()->SetCurrentLevel(candidate);
        const auto file = rk::Resources::FindFile(
            "Prefabs/Levels/" + GameManager::Instance()->GetLevelTemplateName(), {".json"});
        const auto text = file ? rk::Resources::ReadFile(*file) : std::nullopt;
        size_t bombs = 0;
        for (size_t at = text ? text->find("Props/Bomb") : std::string::npos; at != std::string::npos;
             at = text->find("Props/Bomb", at + 1))
            ++bombs;
        if (bombs > most) {
            most = bombs;
            level = candidate;
        }
    }
    GameManager::Instance()->SetCurrentLevel(level);
    auto load = [&engine] {
        engine.LoadSceneImmediate("Game");
        for (int frame = 0; frame < 4; ++frame)
            engine.StepFrame();
    };
    load();
    for (auto _ : pState) {
        const auto start = Clock::now();
        load();
        pState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    pState.counters["level"] = level;
    pState.counters["bombs"] = static_cast<double>(most);
}
BENCHMARK(BM_ReloadGame)->UseManualTime()->Unit(benchmark::kMillisecond);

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
