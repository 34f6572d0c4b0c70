// Navigation costs: the crowd update of a room's agents, and the bake-at-load vs offline decision.
#include "FrameLoop.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSystem.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

rk::NavSource Box(const glm::vec3& pCenter, const glm::vec3& pSize, bool pWalkable = true) {
    rk::NavSource s;
    s.LocalToWorld = glm::translate(glm::mat4(1.f), pCenter);
    s.Size = pSize;
    s.Walkable = pWalkable;
    return s;
}

// A level of the game's size: four rooms of 12 x 12 m in a row, joined by door gaps, walls 3 m high,
// a few crates and pillars in each.
std::vector<rk::NavSource> LevelGeometry() {
    std::vector<rk::NavSource> sources;
    sources.push_back(Box({0, -0.5f, 24}, {14, 1, 56}));
    for (int room = 0; room < 4; ++room) {
        const float z = static_cast<float>(room) * 12.f;
        sources.push_back(Box({-6.5f, 1.5f, z + 6}, {1, 3, 12}, false));
        sources.push_back(Box({6.5f, 1.5f, z + 6}, {1, 3, 12}, false));
        // The wall between rooms with a 2 m door gap in the middle.
        sources.push_back(Box({-3.75f, 1.5f, z}, {5.5f, 3, 0.5f}, false));
        sources.push_back(Box({3.75f, 1.5f, z}, {5.5f, 3, 0.5f}, false));
        for (int crate = 0; crate < 6; ++crate) {
            const float x = -4.f + static_cast<float>(crate % 3) * 4.f;
            const float cz = z + 3.f + static_cast<float>(crate / 3) * 6.f;
            sources.push_back(Box({x, 0.5f, cz}, {1, 1, 1}, false));
        }
    }
    return sources;
}

void BM_BakeAtLoad(benchmark::State& state) {
    const auto sources = LevelGeometry();
    size_t bytes = 0;
    for (auto _ : state) {
        auto data = rk::NavMeshBuilder::Bake(sources, rk::NavBakeSettings{});
        bytes = data->ByteSize();
        benchmark::DoNotOptimize(data);
    }
    state.counters["bake_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BakeAtLoad)->Unit(benchmark::kMillisecond);

void BM_CachedBakeHit(benchmark::State& state) {
    const auto sources = LevelGeometry();
    rk::NavMeshBuilder::ClearCache();
    rk::NavMeshBuilder::BakeCached(sources, rk::NavBakeSettings{});
    for (auto _ : state)
        benchmark::DoNotOptimize(rk::NavMeshBuilder::BakeCached(sources, rk::NavBakeSettings{}));
    rk::NavMeshBuilder::ClearCache();
}
BENCHMARK(BM_CachedBakeHit)->Unit(benchmark::kMicrosecond);

// The offline alternative, as a level start takes it: the key of the live inputs, then the bake stored
// beside the template read through Resources, decoded and checked against the key.
void BM_LoadOfflineBake(benchmark::State& state) {
    const auto sources = LevelGeometry();
    rk::NavMeshBake stored;
    stored.Key = rk::NavMeshBuilder::Key(sources, rk::NavBakeSettings{});
    stored.Data = rk::NavMeshBuilder::Bake(sources, rk::NavBakeSettings{});
    const std::vector<uint8_t> bytes = stored.Serialize();
    const std::filesystem::path oldRoot = rk::Resources::ContentRoot();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "rk_nav_bench";
    std::filesystem::create_directories(root);
    std::ofstream(root / "Bench.navbake", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    rk::Resources::SetContentRoot(root);
    rk::NavMeshBake::InstallLoader();
    for (auto _ : state) {
        rk::Resources::ClearCache();
        const rk::NavBakeKey key = rk::NavMeshBuilder::Key(sources, rk::NavBakeSettings{});
        if (rk::NavMeshBake::Find("Bench", key) == nullptr)
            state.SkipWithError("the stored bake was refused");
    }
    rk::Resources::SetContentRoot(oldRoot);
    std::filesystem::remove_all(root);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadOfflineBake)->Unit(benchmark::kMicrosecond);

// Making a bake live (tile cache, navmesh tiles, crowd): paid by both choices.
void BM_MakeLive(benchmark::State& state) {
    rk::Engine engine;
    const auto baked = rk::NavMeshBuilder::Bake(LevelGeometry(), rk::NavBakeSettings{});
    for (auto _ : state)
        engine.GetSystem<rk::NavSystem>().SetNavMesh(baked);
}
BENCHMARK(BM_MakeLive)->Unit(benchmark::kMillisecond);

// The level with two carving doors in place, live in pEngine.
void MakeLevel(rk::Engine& pEngine) {
    pEngine.GetSystem<rk::NavSystem>().SetNavMesh(
        rk::NavMeshBuilder::Bake(LevelGeometry(), rk::NavBakeSettings{}));
    for (int d = 0; d < 2; ++d) {
        rk::GameObject* door = rk::GameObject::Create("Door");
        door->transform()->SetPosition({0, 1.5f, 24.f + 12.f * static_cast<float>(d)});
        auto* obstacle = door->AddComponent<rk::NavMeshObstacle>();
        obstacle->Size = {2, 3, 0.3f};
        obstacle->Carving = true;
    }
}

// pCount agents in a grid in the room starting at pRoomZ.
std::vector<rk::NavMeshAgent*> MakeAgents(int pCount, float pRoomZ) {
    std::vector<rk::NavMeshAgent*> agents;
    for (int i = 0; i < pCount; ++i) {
        rk::GameObject* go = rk::GameObject::Create("Enemy");
        go->transform()->SetPosition(
            {-4.f + static_cast<float>(i % 4) * 2.5f, 0, pRoomZ + 2.f + static_cast<float>(i / 4) * 3.f});
        agents.push_back(go->AddComponent<rk::NavMeshAgent>());
    }
    return agents;
}

// Walks the agents back and forth in the first room, new destinations now and then (as enemies
// chasing a moving player do); reports the avoidance velocities sampled per frame.
void WalkBackAndForth(benchmark::State& pState, rk::Engine& pEngine,
                      const std::vector<rk::NavMeshAgent*>& pAgents) {
    pEngine.StepFrame();
    int frame = 0;
    int64_t samples = 0;
    rk::bench::RunFrames(pState, [&](uint64_t) {
        if (frame++ % 30 == 0)
            for (size_t i = 0; i < pAgents.size(); ++i) {
                const float side = (frame / 30 + static_cast<int>(i)) % 2 == 0 ? -4.f : 4.f;
                pAgents[i]->SetDestination({side, 0, 2.f + static_cast<float>(i % 3) * 4.f});
            }
        pEngine.StepFrame();
        samples += pEngine.GetSystem<rk::NavSystem>().VelocitySampleCount();
    });
    pState.counters["samples_per_frame"] = static_cast<double>(samples) / std::max(frame, 1);
}

// Twelve agents of a busy room walking back and forth between the rooms, two carving doors in place.
void BM_Crowd12Agents(benchmark::State& state) {
    rk::Engine engine;
    MakeLevel(engine);
    const std::vector<rk::NavMeshAgent*> agents = MakeAgents(12, 0.f);
    WalkBackAndForth(state, engine, agents);
}
BENCHMARK(BM_Crowd12Agents)->Unit(benchmark::kMicrosecond);

// A level as it plays: four enemies walk in the first room while those of the three rooms not yet
// entered wait frozen (held at speed 0) in the crowd.
void BM_CrowdWithFrozenRooms(benchmark::State& state) {
    rk::Engine engine;
    MakeLevel(engine);
    const std::vector<rk::NavMeshAgent*> walking = MakeAgents(4, 0.f);
    for (int room = 1; room < 4; ++room)
        for (rk::NavMeshAgent* agent : MakeAgents(6, 12.f * static_cast<float>(room))) {
            agent->Speed = 0.f;
            agent->SetIsStopped(true);
        }
    WalkBackAndForth(state, engine, walking);
}
BENCHMARK(BM_CrowdWithFrozenRooms)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
