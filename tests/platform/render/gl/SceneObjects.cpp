/*
 * Builds the objects that the scene tests draw: recoloured and copied surfaces, a skinned arm, a
 * textured quad and a glass cube. Each helper that takes a colour makes a fresh material, so
 * changing one object leaves the others alone. The arm needs the most care: its bone indices, bind
 * poses and bone list must all keep the order shoulder, then elbow.
 */
#include "SceneObjects.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/render/MeshRenderer.h"
#include <glm/ext/matrix_transform.hpp>

#include <memory>

namespace gltest {

void SetSurfaceColor(rk::GameObject* pObject, rk::Color pColor) {
    auto material = std::make_shared<rk::Material>();
    material->color = pColor;
    pObject->GetComponent<rk::MeshRenderer>()->SetSharedMaterial(material);
}

// pFrom needs both a MeshFilter and a MeshRenderer. Passing on the same two pointers is what lets
// the copies share one instanced draw.
rk::GameObject* CopyRenderer(rk::GameObject* pFrom) {
    rk::GameObject* copy = rk::GameObject::Create("Copy");
    copy->AddComponent<rk::MeshFilter>()->SetSharedMesh(pFrom->GetComponent<rk::MeshFilter>()->mesh());
    copy->AddComponent<rk::MeshRenderer>()->SetSharedMaterial(
        pFrom->GetComponent<rk::MeshRenderer>()->sharedMaterial());
    return copy;
}

rk::Transform* MakeArm() {
    // Two segments, each bound to one bone, as the shipped characters are built.
    std::shared_ptr<rk::Mesh> mesh = rk::Primitives::Box({0.4f, 1.f, 0.4f});
    const std::shared_ptr<rk::Mesh> upper = rk::Primitives::Box({0.4f, 1.f, 0.4f});
    // Taken before the upper box is appended, this is both the shift for that box's indices and
    // the border between the two bones' vertices.
    const auto offset = static_cast<uint32_t>(mesh->vertices.size());
    for (glm::vec3& v : mesh->vertices)
        v.y += 0.5f;
    for (size_t i = 0; i < upper->vertices.size(); ++i) {
        // The boxes are centred on their origin, so shifts of 0.5 and 1.5 make them span y from 0
        // to 1 and from 1 to 2.
        mesh->vertices.push_back(upper->vertices[i] + glm::vec3(0.f, 1.5f, 0.f));
        mesh->normals.push_back(upper->normals[i]);
        mesh->uv.push_back(upper->uv[i]);
    }
    for (uint32_t index : upper->indices)
        mesh->indices.push_back(index + offset);
    mesh->SetSingleSubMesh();
    mesh->boneIndices.clear();
    mesh->boneWeights.clear();
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        mesh->boneIndices.push_back(glm::uvec4(i < offset ? 0u : 1u, 0u, 0u, 0u));
        mesh->boneWeights.push_back({1.f, 0.f, 0.f, 0.f});
    }
    // A bind pose undoes its bone's rest position. The elbow rests at y = 1, so a vertex at 1.5
    // becomes 0.5 relative to it, and an unbent elbow puts it back at 1.5.
    mesh->bindposes = {glm::mat4(1.f), glm::translate(glm::mat4(1.f), glm::vec3(0.f, -1.f, 0.f))};
    mesh->MarkModified();
    rk::GameObject* arm = rk::GameObject::Create("Arm");
    rk::GameObject* shoulder = rk::GameObject::Create("Shoulder");
    shoulder->transform()->SetParent(arm->transform(), false);
    rk::GameObject* elbow = rk::GameObject::Create("Elbow");
    elbow->transform()->SetParent(shoulder->transform(), false);
    elbow->transform()->SetLocalPosition({0.f, 1.f, 0.f});
    auto* skin = arm->AddComponent<rk::SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->rootBone = shoulder->transform();
    skin->SetBones({shoulder->transform(), elbow->transform()});
    return elbow->transform();
}

rk::GameObject* MakeTexturedQuad(glm::vec3 pAt, rk::Color pEmission) {
    auto texture = std::make_shared<rk::Texture>();
    texture->width = texture->height = 2;
    texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto material = std::make_shared<rk::Material>();
    material->mainTexture = texture;
    material->emissionColor = pEmission;
    rk::GameObject* quad = rk::Primitives::CreateObject(rk::PrimitiveType::Quad, "Picture");
    quad->transform()->SetPosition(pAt);
    quad->GetComponent<rk::MeshRenderer>()->SetSharedMaterial(material);
    return quad;
}

rk::GameObject* MakeGlassCube(glm::vec3 pAt, rk::Color pColor) {
    auto material = std::make_shared<rk::Material>();
    // The alpha of pColor sets how much shows through.
    material->color = pColor;
    material->blendMode = rk::BlendMode::Transparent;
    // Without depth writes the glass cannot hide something farther away that is drawn later.
    material->zWrite = false;
    rk::GameObject* cube = rk::Primitives::CreateObject(rk::PrimitiveType::Cube, "Glass");
    cube->transform()->SetPosition(pAt);
    cube->GetComponent<rk::MeshRenderer>()->SetSharedMaterial(material);
    return cube;
}

} // namespace gltest
