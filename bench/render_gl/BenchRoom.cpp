/*
 * Builds a fixed scene for rendering benchmarks: a camera, two lights, a walled floor with barrels
 * and crates, and rows of skinned characters. BuildBenchRoom creates everything through
 * GameObject::Create, using Place for static props and AddCharacter for skinned ones. Positions
 * come from loop indices alone, so each call lays out the same room. Alongside the objects it
 * counts the static and skinned renderers it adds, and returns those totals to the caller.
 */
#include "BenchRoom.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/ext/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk::bench {
namespace {

std::shared_ptr<Material> Colored(float pR, float pG, float pB) {
    auto material = std::make_shared<Material>();
    material->color = {pR, pG, pB, 1.f};
    return material;
}

// Mesh and material are shared between props, while position and scale belong to each object; that
// lets a single cube mesh serve as floor tile, wall panel and crate.
GameObject* Place(const std::shared_ptr<Mesh>& pMesh, const std::shared_ptr<Material>& pMaterial,
                  glm::vec3 pAt, glm::vec3 pScale) {
    GameObject* go = GameObject::Create("Prop");
    go->AddComponent<MeshFilter>()->SetSharedMesh(pMesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(pMaterial);
    go->transform()->SetPosition(pAt);
    go->transform()->SetLocalScale(pScale);
    return go;
}

/// A character of nine box segments, each bound to one bone of a chain.
void AddCharacter(glm::vec3 pAt, const std::shared_ptr<Material>& pMaterial) {
    constexpr int SEGMENTS = 9;
    // Built afresh on every call, so characters share a material but not a mesh.
    auto mesh = std::make_shared<Mesh>();
    for (int s = 0; s < SEGMENTS; ++s) {
        const std::shared_ptr<Mesh> box = Primitives::Box({0.3f, 0.2f, 0.3f});
        // Vertices already in the mesh; added to the box's zero-based indices below so that they
        // point at this segment's own vertices.
        const auto offset = static_cast<uint32_t>(mesh->vertices.size());
        for (size_t i = 0; i < box->vertices.size(); ++i) {
            // Lifts segment s to 0.1 above its bone: segment 3 moves up by 0.7 while bone 3 rests
            // at 0.6.
            mesh->vertices.push_back(box->vertices[i] +
                                     glm::vec3(0.f, 0.1f + 0.2f * static_cast<float>(s), 0.f));
            mesh->normals.push_back(box->normals[i]);
            mesh->uv.push_back(box->uv[i]);
            mesh->boneIndices.push_back(glm::uvec4(static_cast<uint32_t>(s), 0u, 0u, 0u));
            mesh->boneWeights.push_back({1.f, 0.f, 0.f, 0.f});
        }
        for (uint32_t index : box->indices)
            mesh->indices.push_back(index + offset);
        // Undoes the bone's rest height, 0.2 per link, so that a character in its rest pose keeps
        // the mesh's shape. Changing the spacing here means changing the bones' local positions
        // below as well.
        mesh->bindposes.push_back(
            glm::translate(glm::mat4(1.f), glm::vec3(0.f, -0.2f * static_cast<float>(s), 0.f)));
    }
    mesh->SetSingleSubMesh();
    // Comes after the last direct write to the mesh's arrays.
    mesh->MarkModified();
    GameObject* root = GameObject::Create("Character");
    root->transform()->SetPosition(pAt);
    std::vector<Transform*> bones;
    Transform* parent = root->transform();
    for (int s = 0; s < SEGMENTS; ++s) {
        GameObject* bone = GameObject::Create("Bone");
        bone->transform()->SetParent(parent, false);
        // Relative to the previous bone, so the chain adds up: bone 0 at the root, bone 1 at 0.2,
        // bone 8 at 1.6.
        bone->transform()->SetLocalPosition({0.f, s == 0 ? 0.f : 0.2f, 0.f});
        bones.push_back(bone->transform());
        parent = bone->transform();
    }
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->SetSharedMaterial(pMaterial);
    skin->rootBone = bones.front();
    // This mesh has no bone paths, so the bones are passed explicitly. Their order must match the
    // bone indices and bind poses: entry s drives segment s.
    skin->SetBones(bones);
}

} // namespace

BenchRoomCounts BuildBenchRoom() {
    BenchRoomCounts counts;
    GameObject* cameraObject = GameObject::Create("Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    cameraObject->transform()->SetPosition({0.f, 12.f, -14.f});
    // Has to follow SetPosition, because the direction depends on where the camera stands.
    cameraObject->transform()->LookAt(glm::vec3(0.f, 0.f, 2.f));
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadows = true;
    sun->transform()->LookAt(glm::vec3(0.4f, -1.f, 0.3f));
    GameObject* lamp = GameObject::Create("Lamp");
    Light* point = lamp->AddComponent<Light>();
    point->type = LightType::Point;
    point->range = 8.f;
    lamp->transform()->SetPosition({2.f, 3.f, 2.f});

    const std::shared_ptr<Mesh> cube = Primitives::Box();
    const std::shared_ptr<Mesh> barrel = Primitives::Cylinder(0.4f, 1.f);
    const std::shared_ptr<Material> floor = Colored(0.7f, 0.7f, 0.7f);
    const std::shared_ptr<Material> wall = Colored(0.5f, 0.55f, 0.6f);
    const std::shared_ptr<Material> crate = Colored(0.7f, 0.5f, 0.3f);
    const std::shared_ptr<Material> metal = Colored(0.4f, 0.4f, 0.45f);
    const std::shared_ptr<Material> enemy = Colored(0.8f, 0.2f, 0.2f);
    for (int x = -6; x < 6; ++x)
        for (int z = -6; z < 6; ++z) {
            // Twelve by twelve tiles, 2 units wide, with centres from -11 to 11, cover -12 to 12
            // on both axes without gaps. Centred at -0.05 and 0.1 thick, they have their top at
            // height 0, where the props and characters stand.
            Place(cube, floor, {x * 2.f + 1.f, -0.05f, z * 2.f + 1.f}, {2.f, 0.1f, 2.f});
            ++counts.StaticRenderers;
        }
    // Walls on three sides, twelve panels each. The side at z = -12 stays open, as the camera
    // looks in from z = -14.
    for (int i = -6; i < 6; ++i) {
        Place(cube, wall, {i * 2.f + 1.f, 1.5f, 12.f}, {2.f, 3.f, 0.3f});
        Place(cube, wall, {12.f, 1.5f, i * 2.f + 1.f}, {0.3f, 3.f, 2.f});
        Place(cube, wall, {-12.f, 1.5f, i * 2.f + 1.f}, {0.3f, 3.f, 2.f});
        counts.StaticRenderers += 3;
    }
    for (int i = 0; i < 60; ++i) {
        // Ten props per row, six rows: prop 27 is column 7 of row 2, at x = 5, z = -1. The
        // division is done on integers before the cast, so a whole row shares one z.
        const glm::vec3 at(static_cast<float>(i % 10) * 2.f - 9.f, 0.5f,
                           static_cast<float>(i / 10) * 3.f - 7.f);
        // Every third prop is a barrel, making 20 barrels and 40 crates; the crates are also
        // shifted by half a unit on x and z.
        if (i % 3 == 0)
            Place(barrel, metal, at, glm::vec3(1.f));
        else
            Place(cube, crate, at + glm::vec3(0.5f, 0.f, 0.5f), glm::vec3(0.8f));
        ++counts.StaticRenderers;
    }
    for (int i = 0; i < 12; ++i) {
        // Four characters per row, three rows: number 7 stands at x = 4.5, z = 5.
        AddCharacter({static_cast<float>(i % 4) * 3.f - 4.5f, 0.f, static_cast<float>(i / 4) * 3.f + 2.f},
                     enemy);
        ++counts.SkinnedRenderers;
    }
    // The totals are 144 tiles + 36 panels + 60 props = 240 static renderers, and 12 skinned. They
    // are counted by hand beside each placement, so a renderer added above needs its own
    // increment.
    return counts;
}

} // namespace rk::bench
