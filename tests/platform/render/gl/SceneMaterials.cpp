/*
 * Recolours an object through its renderer's material, and builds a second object around the mesh
 * and material pointers of a first.
 */
#include "SceneMaterials.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

namespace gltest {

// The new material replaces the old pointer, so other objects that share the old material keep
// their colour.
void SetSurfaceColor(rk::GameObject* pObject, rk::Color pColor) {
    auto material = std::make_shared<rk::Material>();
    material->color = pColor;
    pObject->GetComponent<rk::MeshRenderer>()->SetSharedMaterial(material);
}

rk::GameObject* CopyRenderer(rk::GameObject* pFrom) {
    rk::GameObject* copy = rk::GameObject::Create("Copy");
    copy->AddComponent<rk::MeshFilter>()->SetSharedMesh(pFrom->GetComponent<rk::MeshFilter>()->mesh());
    copy->AddComponent<rk::MeshRenderer>()->SetSharedMaterial(
        pFrom->GetComponent<rk::MeshRenderer>()->sharedMaterial());
    return copy;
}

} // namespace gltest
