// The effects' costs: a frame of many live particles, and cutting a mesh into fragments.
#include "FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <benchmark/benchmark.h>

namespace {

// 2,000 particles alive every frame: eight looping emitters of 250 each (half a second of life at
// 500 per second), falling under gravity with size and colour curves, the emitters moving.
void BM_Particles2000PerFrame(benchmark::State& state) {
    rk::Engine engine;
    std::vector<rk::ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i) {
        rk::GameObject* go = rk::GameObject::Create("FX");
        go->transform()->SetPosition({static_cast<float>(i), 0.f, 0.f});
        auto* ps = go->AddComponent<rk::ParticleSystem>();
        ps->SetMaxParticles(250);
        ps->RateOverTime = 500.f;
        ps->StartLifetime = {0.6f, 0.8f};
        ps->StartSpeed = {2.f, 6.f};
        ps->GravityModifier = 1.f;
        ps->Shape = i % 2 == 0 ? rk::ParticleShape::Cone : rk::ParticleShape::Sphere;
        ps->SimulationSpace = i % 2 == 0 ? rk::ParticleSpace::World : rk::ParticleSpace::Local;
        ps->SizeOverLifetime = {{0.f, 1.f}, {1.f, 0.f}};
        ps->ColorOverLifetime = {{0.f, rk::Color::White()}, {1.f, rk::Color::Clear()}};
        systems.push_back(ps);
    }
    engine.StepFrames(60);
    int live = 0;
    rk::bench::RunFrames(state, [&](uint64_t pFrame) {
        const float phase = static_cast<float>(pFrame % 120) / 120.f;
        for (rk::ParticleSystem* ps : systems)
            ps->transform()->SetPosition({phase, 0.f, phase});
        engine.StepFrame();
        live = 0;
        for (const rk::ParticleSystem* ps : systems)
            live += ps->particleCount();
        benchmark::DoNotOptimize(live);
    });
    state.counters["live_particles"] = benchmark::Counter(static_cast<double>(live));
}
BENCHMARK(BM_Particles2000PerFrame);

// A ball of about 1,000 triangles; the goal for cutting it into 12 pieces is 5 ms.
std::shared_ptr<rk::Mesh> ThousandTriangleBall() {
    return rk::Primitives::Sphere(0.5f, 32, 17);
}

// The geometry alone: hull, cells, clipped surface and cut faces.
void BM_Cut1000TrianglesInto12(benchmark::State& state) {
    const auto ball = ThousandTriangleBall();
    uint32_t seed = 1;
    for (auto _ : state) {
        std::string error;
        auto pieces = rk::VoronoiShatter::Cut(*ball, glm::vec3(1.f), 12, seed++, error, 0.04f);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["triangles"] = benchmark::Counter(ball->triangleCount());
}
BENCHMARK(BM_Cut1000TrianglesInto12)->Unit(benchmark::kMillisecond);

// What a level pays per breakable at start-up: the cut plus the fragment objects and colliders.
void BM_Fragment1000TrianglesInto12(benchmark::State& state) {
    rk::Engine engine;
    const auto ball = ThousandTriangleBall();
    for (auto _ : state) {
        state.PauseTiming();
        rk::GameObject* go = rk::GameObject::Create("Pot");
        go->AddComponent<rk::MeshFilter>()->SetSharedMesh(ball);
        go->AddComponent<rk::MeshRenderer>();
        auto* shatter = go->AddComponent<rk::MeshShatter>();
        shatter->FragmentCount = 12;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shatter->Fragment());
        state.PauseTiming();
        rk::Object::DestroyImmediate(shatter->fragmentRoot());
        rk::Object::DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fragment1000TrianglesInto12)->Unit(benchmark::kMillisecond);

// Rubble of the shipped breakables' sizes, four walls of 16 pieces and four pots of 8, blown apart on
// a floor and simulated for four seconds: what fragments cost the physics until they rest. Each
// iteration is the whole crumble; "awake_body_steps" counts the pieces awake at each step. Argument 0
// leaves resting to the physics world alone (RestSpeed 0), 1 keeps the pieces' own rule.
void BM_CrumbledRubbleForFourSeconds(benchmark::State& state) {
    constexpr int FRAMES = 240;
    double awake = 0.0;
    int64_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<rk::Engine>();
        rk::GameObject* floor = rk::GameObject::Create("Floor");
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<rk::BoxCollider>()->SetSize({60.f, 1.f, 60.f});
        std::vector<rk::RigidDemolition*> rubble;
        for (int i = 0; i < 8; ++i) {
            const bool wall = i % 2 == 0;
            rk::GameObject* go = rk::GameObject::Create(wall ? "Wall" : "Pot");
            go->transform()->SetPosition(
                {static_cast<float>(i / 2) * 6.f - 9.f, wall ? 1.f : 0.45f, wall ? 0.f : 3.f});
            go->transform()->SetLocalScale(wall ? glm::vec3(3.f, 2.f, 0.4f) : glm::vec3(0.7f, 0.45f, 0.7f));
            go->AddComponent<rk::MeshFilter>()->SetSharedMesh(wall ? rk::Primitives::Box()
                                                                   : rk::Primitives::Cylinder());
            go->AddComponent<rk::MeshRenderer>();
            auto* shatter = go->AddComponent<rk::MeshShatter>();
            shatter->FragmentCount = wall ? 16 : 8;
            shatter->Seed = static_cast<uint32_t>(i + 1);
            shatter->Fragment();
            auto* rigid = shatter->fragmentRoot()->AddComponent<rk::RigidDemolition>();
            rigid->ObjectType = rk::RigidObjectType::MeshRoot;
            rigid->SimulationType = rk::RigidSimulationType::Sleeping;
            rigid->Density = 400.f;
            if (state.range(0) == 0) rigid->RestSpeed = 0.f;
            rubble.push_back(rigid);
        }
        engine->StepFrames(2);
        for (rk::RigidDemolition* rigid : rubble) {
            rigid->Initialize();
            const glm::vec3 at = rigid->transform()->position();
            rigid->AddExplosionForce(4.f, at + glm::vec3(0.f, 0.f, -1.f), 10.f, 0.f,
                                     rk::ForceMode::VelocityChange);
        }
        state.ResumeTiming();
        for (int f = 0; f < FRAMES; ++f) {
            engine->StepFrame();
            state.PauseTiming();
            for (const rk::RigidDemolition* rigid : rubble)
                for (const rk::Rigidbody* body : rigid->bodies())
                    awake += body->IsSleeping() ? 0.0 : 1.0;
            state.ResumeTiming();
        }
        state.PauseTiming();
        engine.reset();
        ++iterations;
        state.ResumeTiming();
    }
    state.counters["awake_body_steps"] =
        benchmark::Counter(iterations > 0 ? awake / static_cast<double>(iterations) : 0.0);
}
BENCHMARK(BM_CrumbledRubbleForFourSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
