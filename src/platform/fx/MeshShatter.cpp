#include "platform/fx/MeshShatter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/fx/RandomStream.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <fmt/format.h>

namespace rk {

std::vector<std::shared_ptr<Material>>
MeshShatter::FragmentMaterials(const Mesh& pSource, const MeshRenderer* pRenderer,
                               const std::shared_ptr<Material>& pInterior) {
    std::vector<std::shared_ptr<Material>> materials;
    if (pRenderer != nullptr) materials = pRenderer->sharedMaterials();
    // Every slot of the source gets its material (a short list repeats its last, as a renderer
    // draws it), then the cut faces take the slot after them.
    const auto interiorSlot = static_cast<size_t>(VoronoiShatter::InteriorSlot(pSource));
    const std::shared_ptr<Material> last = materials.empty() ? Material::Default() : materials.back();
    materials.resize(interiorSlot, last);
    materials.push_back(pInterior != nullptr ? pInterior : last);
    return materials;
}

bool MeshShatter::Fragment() {
    if (mFragmented) {
        Log::Warningf("MeshShatter '{}': already fragmented; Fragment does nothing", name());
        return false;
    }
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr || filter->sharedMesh() == nullptr) {
        Log::Errorf("MeshShatter '{}': no MeshFilter with a mesh on the object; nothing to cut", name());
        return false;
    }
    if (FragmentCount < 1 || FragmentCount > VoronoiShatter::MAX_FRAGMENTS)
        Log::Errorf("MeshShatter '{}': FragmentCount {} is outside 1..{}; it is clamped", name(),
                    FragmentCount, VoronoiShatter::MAX_FRAGMENTS);
    const Mesh& source = *filter->sharedMesh();
    std::string error;
    const uint32_t seed = Seed != 0 ? Seed : RandomStream::SeedFromRun();
    // The colliders' corners come shrunk by Bullet's margin, which rounds a hull outwards again:
    // unshrunk, neighbouring pieces would start overlapping by twice that and push each other apart
    // the moment they wake.
    std::vector<MeshFragment> pieces = VoronoiShatter::CachedCut(
        source, transform()->localScale(), FragmentCount, seed, error, MeshCollider::DEFAULT_MARGIN);
    if (pieces.empty()) {
        Log::Errorf("MeshShatter '{}': mesh '{}' cannot be cut: {}", name(), source.name, error);
        return false;
    }

    const std::vector<std::shared_ptr<Material>> materials =
        FragmentMaterials(source, GetComponent<MeshRenderer>(), InteriorMaterial);

    GameObject* root = GameObject::Create(name() + "_fragments");
    Transform* rootTransform = root->transform();
    rootTransform->SetParent(transform()->parent(), false);
    rootTransform->SetLocalPosition(transform()->localPosition());
    rootTransform->SetLocalRotation(transform()->localRotation());
    rootTransform->SetSiblingIndex(transform()->GetSiblingIndex() + 1);
    root->SetLayer(gameObject()->layer());
    root->SetTag(gameObject()->tag());
    int index = 0;
    for (MeshFragment& piece : pieces) {
        GameObject* go = GameObject::Create(fmt::format("{}_fragment{}", name(), ++index));
        go->SetLayer(gameObject()->layer());
        go->transform()->SetParent(rootTransform, false);
        go->transform()->SetLocalPosition(piece.Center);
        // Shared: the cut may be cached for other pieces of the same mesh; mesh() copies before a change.
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(piece.Geometry));
        go->AddComponent<MeshRenderer>()->SetSharedMaterials(materials);
        auto* collider = go->AddComponent<MeshCollider>();
        collider->SetConvex(true);
        if (FitColliderMargins) collider->SetMargin(piece.HullMargin);
        collider->SetVertices(std::move(piece.HullPoints));
    }
    mRoot = root;
    mFragmented = true;
    gameObject()->SetActive(false);
    return true;
}

} // namespace rk
