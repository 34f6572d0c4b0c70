// The heaviest room the game ships, drawn on the GL backend. Every level template the configuration
// cycles through is booted in the shipped "Game" scene and its player is set down in each room in turn;
// the room whose camera sees the most draw items wins. That room is then played into a fight: every
// enemy awake, half of them kicked into flying ragdolls, its breakables crumbled into fragments, and the
// shipped spark and blood effects playing as kicks land. Each measured frame times only the render
// list's building and the backend's submission of the scene and the UI; the game's own step between
// frames runs untimed. Counters: draw calls of the busiest frame, heap allocations per frame (goals: at
// most 200 and none), and CPU (thread) milliseconds per frame beside the wall clock, which also waits
// for the software rasteriser's threads.

#include "support/AllocationCounter.h"

#include "app/Registration.h"
#include "foundation/GameConfig.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/Enemy.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/BillboardSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/UISystem.h"
#include "progression/GameManager.h"
#include "progression/StaticOtherConfig.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr glm::ivec2 SCREEN{540, 960};
// Frames for the camera to catch up with a player set down in a room.
constexpr int SETTLE_FRAMES = 90;
// Frames of fighting before the measurement: enemies close in, fragments fly.
constexpr int FIGHT_FRAMES = 30;
// Frames drawn before the measurement, long enough for every effect of the fight to have shown.
constexpr int WARM_FRAMES = 120;
// Measured frames: about four seconds of the fight.
constexpr int MEASURED_FRAMES = 240;

struct RoomChoice {
    int Level = 0;
    size_t Room = 0;
    int VisibleItems = -1;
};

void PrepareContent() {
    static const bool sReady = [] {
        rk::Log::SetConsoleLevel(rk::LogLevel::Error);
        rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::InstallContentLoaders();
        RegisterAllTypes();
        rk::PlayerPrefs::Use(nullptr);
        StaticOtherConfig::IsDebugLog = false;
        return true;
    }();
    (void)sReady;
}

MapManager* Boot(rk::Engine& pEngine, int pLevel) {
    Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
    GameManager::Instance()->SetCurrentLevel(pLevel);
    pEngine.LoadSceneImmediate("Game");
    pEngine.StepFrame();
    return GameManager::Instance()->CurMap.Get();
}

/// Halfway between a room's entrance and the next room's (rooms are entered at their position).
glm::vec3 RoomCentre(const MapManager& pMap, size_t pRoom) {
    const auto& rooms = pMap.AllRooms();
    const glm::vec3 at = rooms[pRoom].Get()->transform()->position();
    if (pRoom + 1 < rooms.size() && rooms[pRoom + 1].Get() != nullptr)
        return (at + rooms[pRoom + 1].Get()->transform()->position()) * 0.5f;
    return at + glm::vec3(0.f, 0.f, 8.f);
}

/// Sets the player down in the room, wakes its enemies and lets the camera catch up.
void EnterRoom(rk::Engine& pEngine, const MapManager& pMap, size_t pRoom) {
    if (PlayerController* player = GameManager::Instance()->CurPlayer.Get())
        player->transform()->SetPosition(RoomCentre(pMap, pRoom));
    if (Room* room = pMap.AllRooms()[pRoom].Get()) room->WakeUpAllEnemy();
    pEngine.StepFrames(SETTLE_FRAMES);
}

int LevelCount() {
    const GameConfig& config = *GameConfig::Instance();
    return static_cast<int>(config.LevelGuides.size() + config.LevelNames.size());
}

RoomChoice FindHeaviestRoom() {
    RoomChoice best;
    for (int level = 1; level <= LevelCount(); ++level) {
        rk::Engine engine;
        MapManager* map = Boot(engine, level);
        if (map == nullptr) continue;
        for (size_t r = 0; r < map->AllRooms().size(); ++r) {
            if (map->AllRooms()[r].Get() == nullptr) continue;
            EnterRoom(engine, *map, r);
            const int items = rk::RenderSystem::Find()->renderList().drawCallCount();
            if (items > best.VisibleItems) best = {level, r, items};
        }
    }
    return best;
}

/// Every T of the active scene, active or not.
template <class T>
std::vector<T*> AllOf() {
    std::vector<T*> found;
    if (const rk::Scene* scene = rk::SceneManager::GetActiveScene())
        for (rk::GameObject* root : scene->GetRootGameObjects())
            for (T* item : root->GetComponentsInChildren<T>(true))
                found.push_back(item);
    return found;
}

/// Crumbles the breakables within reach of the room's centre into flying fragments; returns how many.
int CrumbleNearby(const MapManager& pMap, size_t pRoom) {
    const glm::vec3 centre = RoomCentre(pMap, pRoom);
    int fragments = 0;
    for (BreakableUnit* unit : AllOf<BreakableUnit>()) {
        if (unit->HasCrumbled() || glm::distance(unit->transform()->position(), centre) > 12.f) continue;
        unit->Fragment();
        unit->AttachRigid();
        unit->Crumble(true);
        for (const auto& rigid : unit->RBodies())
            if (rigid != nullptr) fragments += static_cast<int>(rigid->bodies().size());
    }
    return fragments;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_GlFrameOfTheHeaviestShippedRoom(benchmark::State& pState) {
    PrepareContent();
    // The rooms are weighed on the screen they are drawn on, so each camera sees the same.
    rk::Device::SetScreenSize(SCREEN);
    const RoomChoice choice = FindHeaviestRoom();
    if (choice.Level == 0) {
        pState.SkipWithError("no shipped level could be booted");
        return;
    }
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
    {
        rk::Engine engine;
        MapManager* map = Boot(engine, choice.Level);
        if (map == nullptr || choice.Room >= map->AllRooms().size()) {
            pState.SkipWithError("the heaviest level did not boot the second time");
            return;
        }
        EnterRoom(engine, *map, choice.Room);
        const int fragments = CrumbleNearby(*map, choice.Room);
        // Half the room's enemies are kicked away: ragdolls fly and bleed where they land while the
        // rest fight on.
        const Room* room = map->AllRooms()[choice.Room].Get();
        PlayerController* player = GameManager::Instance()->CurPlayer.Get();
        if (room != nullptr && player != nullptr)
            for (size_t e = 0; e < room->AllEnemies().size(); e += 2)
                if (Enemy* enemy = room->AllEnemies()[e].Get()) enemy->Kicked(player->transform());
        engine.StepFrames(FIGHT_FRAMES);
        rk::RenderSystem& render = *rk::RenderSystem::Find();
        const rk::UISystem* ui = rk::UISystem::Find();
        double buildMs = 0.0;
        auto draw = [&] {
            const double start = ThreadCpuMs();
            render.Build();
            buildMs += ThreadCpuMs() - start;
            renderer->Render(&render.renderList(), ui != nullptr ? &ui->drawList() : nullptr, SCREEN);
        };
        // The hit effects a fight plays: sparks at a kicked enemy several times a second, now and then
        // the blood of one going down (both shipped effects, spawned as the game spawns them).
        const auto sparks = rk::Resources::Load<rk::Template>("Prefabs/FX/KickHit");
        const auto blood = rk::Resources::Load<rk::Template>("Prefabs/FX/BlooddeadEnemy");
        int frame = 0;
        auto fight = [&] {
            if (room != nullptr && !room->AllEnemies().empty()) {
                const Enemy* target =
                    room->AllEnemies()[static_cast<size_t>(frame / 12) % room->AllEnemies().size()].Get();
                const glm::vec3 at =
                    target != nullptr ? target->transform()->position() : RoomCentre(*map, choice.Room);
                if (frame % 12 == 0 && sparks != nullptr)
                    rk::Object::Instantiate(sparks, at + glm::vec3(0.f, 1.f, 0.f), glm::quat(1, 0, 0, 0));
                if (frame % 60 == 0 && blood != nullptr)
                    rk::Object::Instantiate(blood, at, glm::quat(1, 0, 0, 0));
            }
            ++frame;
            engine.StepFrame();
        };
        // Warm-up with the effects already playing: uploads, glyphs, buffer growth and the driver's
        // shader variants for every state the frame uses happen before the measurement.
        for (int i = 0; i < WARM_FRAMES; ++i) {
            fight();
            draw();
        }
        glFinish();
        uint64_t allocations = 0;
        int busiest = 0, particles = 0;
        double cpuMs = 0.0, wallMs = 0.0;
        buildMs = 0.0;
        for (auto _ : pState) {
            pState.PauseTiming();
            fight();
            pState.ResumeTiming();
            const double cpuStart = ThreadCpuMs();
            const auto wallStart = std::chrono::steady_clock::now();
            {
                const rk::test::AllocationScope scope;
                draw();
                allocations += scope.Count();
            }
            cpuMs += ThreadCpuMs() - cpuStart;
            wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                          .count();
            busiest = std::max(busiest, renderer->DrawCalls());
            int live = 0;
            for (const rk::BillboardSource* source : render.billboardSources())
                live += source->billboardCount();
            particles = std::max(particles, live);
        }
        glFinish();
        const double frames = static_cast<double>(std::max<int64_t>(pState.iterations(), 1));
        pState.counters["draw_calls"] = busiest;
        pState.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        pState.counters["cpu_ms_per_frame"] = cpuMs / frames;
        pState.counters["wall_ms_per_frame"] = wallMs / frames;
        pState.counters["list_build_ms_per_frame"] = buildMs / frames;
        pState.counters["level"] = choice.Level;
        pState.counters["room"] = static_cast<double>(choice.Room + 1);
        pState.counters["visible_items"] = render.renderList().drawCallCount();
        pState.counters["renderers"] = static_cast<double>(render.renderers().size());
        pState.counters["fragments"] = fragments;
        pState.counters["room_enemies"] =
            room != nullptr ? static_cast<double>(room->AllEnemies().size()) : 0.0;
        pState.counters["peak_particles"] = particles;
    }
    renderer.reset();
    window.reset();
}
BENCHMARK(BM_GlFrameOfTheHeaviestShippedRoom)->Iterations(MEASURED_FRAMES)->Unit(benchmark::kMicrosecond);

} // namespace
