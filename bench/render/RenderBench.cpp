// The render list's frame cost: culling, palettes and sorting for a busy level, and what it allocates.
#include "FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

namespace {

// Shared by CharacterMesh and BuildLevel: the mesh's bone indices, bind poses and paths have to
// describe the same chain that the level creates as objects.
constexpr int BONES = 15;

// A segmented character: one box per bone, each bound wholly to its bone, as the shipped ones are.
std::shared_ptr<rk::Mesh> CharacterMesh() {
    auto mesh = std::make_shared<rk::Mesh>();
    auto box = rk::Primitives::Box({0.2f, 0.4f, 0.2f});
    for (int b = 0; b < BONES; ++b) {
        // Vertex count before this box is added. The box's own indices start at zero, so each is
        // shifted by this amount below; with n vertices per box, segment 2 starts at 2n.
        const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
        const glm::vec3 offset(0, 0.4f * static_cast<float>(b), 0);
        for (size_t v = 0; v < box->vertices.size(); ++v) {
            mesh->vertices.push_back(box->vertices[v] + offset);
            mesh->normals.push_back(box->normals[v]);
            mesh->uv.push_back(box->uv[v]);
            mesh->boneIndices.emplace_back(static_cast<uint32_t>(b), 0, 0, 0);
            mesh->boneWeights.emplace_back(1, 0, 0, 0);
        }
        for (uint32_t i : box->indices)
            mesh->indices.push_back(first + i);
        // Inverse of the bone's rest pose. Bone 3 rests 1.2 above the root, so its bind pose moves
        // vertices down by 1.2 into the bone's space. The 0.4 spacing has to match the local
        // positions set in BuildLevel.
        mesh->bindposes.push_back(glm::translate(glm::mat4(1.f), -offset));
        // Paths are relative to the root bone, whose own path is empty. Each later one extends the
        // previous: bone 1 gives "B1", bone 2 "B1/B2", bone 3 "B1/B2/B3". Bone 1 takes no slash
        // because nothing precedes it. The names must match the objects created in BuildLevel.
        mesh->bonePaths.push_back(
            b == 0 ? "" : mesh->bonePaths.back() + (b == 1 ? "" : "/") + "B" + std::to_string(b));
    }
    mesh->SetSingleSubMesh();
    return mesh;
}

// Pointers into the built scene that the frame benchmark moves; Bones holds 20 * 15 = 300 entries,
// character by character, each from the hips upward.
struct Level {
    std::vector<rk::Transform*> Bones;
    rk::Camera* Camera = nullptr;
};

// 300 static props on a grid in front of the camera (some transparent, some off to the side),
// 20 characters of 15 bones, one global and one box post-processing volume.
Level BuildLevel() {
    Level level;
    rk::GameObject* cam = rk::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 8, -20});
    cam->transform()->SetEulerAngles({20, 0, 0});
    level.Camera = cam->AddComponent<rk::Camera>();
    cam->AddComponent<rk::PostProcessLayer>();
    auto glass = std::make_shared<rk::Material>();
    glass->blendMode = rk::BlendMode::Transparent;
    const rk::PrimitiveType shapes[] = {rk::PrimitiveType::Cube, rk::PrimitiveType::Sphere,
                                        rk::PrimitiveType::Cylinder, rk::PrimitiveType::Capsule};
    for (int i = 0; i < 300; ++i) {
        rk::GameObject* prop = rk::Primitives::CreateObject(shapes[i % 4], "Prop");
        // Twenty props per row, fifteen rows, 3 units apart. Prop 47 is column 7 of row 2, so it
        // lands at x = -9, z = 6; the division by 20 is deliberately an integer one.
        prop->transform()->SetPosition({(i % 20) * 3.f - 30.f, 0.f, (i / 20) * 3.f});
        // Gives 30 transparent props, in columns 0 and 10 of each row. Their indices are even, so
        // they are cubes and cylinders only.
        if (i % 10 == 0) prop->GetComponent<rk::MeshRenderer>()->SetSharedMaterial(glass);
    }
    // One mesh serves all 20 characters; only the bone transforms are separate for each.
    auto mesh = CharacterMesh();
    for (int c = 0; c < 20; ++c) {
        rk::GameObject* body = rk::GameObject::Create("Enemy");
        // Five characters per row: number 7 stands at x = 0, z = 8.
        body->transform()->SetPosition({(c % 5) * 4.f - 8.f, 0.f, (c / 5) * 6.f + 2.f});
        rk::Transform* parent = body->transform();
        rk::Transform* hips = nullptr;
        for (int b = 0; b < BONES; ++b) {
            rk::Transform* bone =
                rk::GameObject::Create(b == 0 ? "Hips" : "B" + std::to_string(b))->transform();
            bone->SetParent(parent, false);
            // Set after parenting, since it is relative to the parent: the hips sit on the body
            // and each further bone is 0.4 above the last, which is the rest pose that the bind
            // poses undo.
            bone->SetLocalPosition({0, b == 0 ? 0.f : 0.4f, 0});
            level.Bones.push_back(bone);
            if (b == 0) hips = bone;
            parent = bone;
        }
        auto* skinned = body->AddComponent<rk::SkinnedMeshRenderer>();
        // The renderer is given no bone list here, only this root and a mesh that carries the bone
        // paths.
        skinned->rootBone = hips;
        skinned->SetSharedMesh(mesh);
        skinned->SetSharedMaterial(rk::Material::Default());
    }
    auto* global = rk::GameObject::Create("Grade")->AddComponent<rk::PostProcessVolume>();
    global->isGlobal = true;
    auto grade = std::make_shared<rk::PostProcessProfile>();
    grade->hasColorGrading = true;
    grade->colorGrading.saturation = 20.f;
    global->SetSharedProfile(grade);
    auto* box = rk::GameObject::Create("Hit")->AddComponent<rk::PostProcessVolume>();
    box->size = glm::vec3(10.f);
    box->blendDistance = 5.f;
    box->profile()->hasChromaticAberration = true;
    box->profile()->chromaticAberration.intensity = 0.5f;
    return level;
}

// A whole headless frame of the level: bones sway (as an animator would pose them), the camera drifts,
// and the render system poses palettes, blends volumes and builds the list.
void BM_RenderListFrame(benchmark::State& state) {
    // Both benchmarks run in one process, so the device is reset before each engine is created.
    rk::Device::ResetForTests();
    rk::Engine engine;
    Level level = BuildLevel();
    // Runs a few frames before timing, so first-frame work stays out of the measurement.
    engine.StepFrames(3);
    rk::bench::RunFrames(state, [&](uint64_t pFrame) {
        // A ramp from 0 to 119/120 that restarts every 120 frames, so the motion repeats however
        // long the run lasts.
        const float phase = static_cast<float>(pFrame % 120) / 120.f;
        // The bone's index modulo 3 scales its swing: a third stay still, a third reach 10 degrees
        // and a third 20. At frame 90 the phase is 0.75, giving 0, 5 and 10 degrees. As 15 divides
        // by 3, all characters move alike.
        for (size_t b = 0; b < level.Bones.size(); ++b)
            level.Bones[b]->SetLocalEulerAngles(
                {0.f, 0.f, (phase - 0.5f) * 20.f * static_cast<float>(b % 3)});
        level.Camera->transform()->SetPosition({phase * 10.f - 5.f, 8.f, -20.f});
        engine.StepFrame();
        benchmark::DoNotOptimize(engine.GetSystem<rk::RenderSystem>().renderList());
    });
    // Read after the loop, so it describes the last list built rather than an average over the
    // camera's path.
    state.counters["draw_calls"] = benchmark::Counter(
        static_cast<double>(engine.GetSystem<rk::RenderSystem>().renderList().drawCallCount()));
}
BENCHMARK(BM_RenderListFrame);

// The list build alone (palettes, volumes, culling, sorting), without the rest of the frame.
void BM_RenderListBuild(benchmark::State& state) {
    rk::Device::ResetForTests();
    rk::Engine engine;
    // The returned pointers are dropped because nothing moves in this benchmark; the objects stay
    // in the scene.
    BuildLevel();
    engine.StepFrames(3);
    rk::RenderSystem& system = engine.GetSystem<rk::RenderSystem>();
    rk::bench::RunFrames(state, [&](uint64_t) {
        // Called directly on an unchanged scene, so each iteration builds from the same input.
        system.Build();
        benchmark::DoNotOptimize(system.renderList());
    });
    state.counters["draw_calls"] =
        benchmark::Counter(static_cast<double>(system.renderList().drawCallCount()));
}
BENCHMARK(BM_RenderListBuild);

} // namespace

// Supplies the program's main, which runs every benchmark registered in the executable; a second
// main linked in would clash.
BENCHMARK_MAIN();
