/*
 * Keeps a renderer's two material lists, picks the one it draws with, and lists or unlists the
 * renderer as it is enabled, disabled or destroyed. Drawing uses the shared list until materials()
 * or material() is called, then private clones until SetSharedMaterials replaces the list.
 * PrepareOwnMaterials can be called earlier to move the cloning out of that first call.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace rk {

Renderer::~Renderer() {
    // A renderer torn down without its OnDisable (the engine going away) must not stay listed.
    if (mRenderSlot >= 0)
        if (RenderSystem* system = RenderSystem::Find()) system->RemoveRenderer(this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> pMaterials) {
    mShared = std::move(pMaterials);
    // Edits made to the old copies end here. mOwn must not outlive the mShared it was cloned from,
    // because materials() pairs the two by index.
    mOwn.clear();
    mOwnMade = false;
    mOwnPrepared = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return mShared.empty() ? nullptr : mShared.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> pMaterial) {
    std::vector<std::shared_ptr<Material>> list;
    list.push_back(std::move(pMaterial));
    SetSharedMaterials(std::move(list));
}

void Renderer::PrepareOwnMaterials() {
    // Cloning again once copies are in use would throw away the edits made to them.
    if (mOwnMade || mOwnPrepared) return;
    mOwn.clear();
    for (const auto& shared : mShared)
        mOwn.push_back((shared != nullptr ? shared : Material::Default())->Clone());
    mOwnPrepared = true;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!mOwnMade) {
        if (mOwnPrepared) {
            // Copies are taken at first use: whatever the shared materials became since they were
            // prepared, the copies start from it.
            for (size_t i = 0; i < mOwn.size(); ++i)
                mOwn[i]->CopySettingsFrom(mShared[i] != nullptr ? *mShared[i] : *Material::Default());
        } else {
            mOwn.clear();
            for (const auto& shared : mShared)
                mOwn.push_back((shared != nullptr ? shared : Material::Default())->Clone());
        }
        mOwnMade = true;
        mOwnPrepared = false;
    }
    return mOwn;
}

std::shared_ptr<Material> Renderer::material() {
    // With nothing assigned, the default material first becomes the shared one, so materials() has
    // a slot to clone.
    if (mShared.empty() && !mOwnMade) SetSharedMaterial(Material::Default());
    const auto& own = materials();
    // Reached when materials() already ran on an empty list, which sets mOwnMade without making a
    // copy.
    if (own.empty()) {
        mOwn.push_back(Material::Default()->Clone());
        return mOwn.front();
    }
    return own.front();
}

const Material& Renderer::MaterialForSlot(int pSlot) const {
    const auto& list = materialsForRendering();
    if (list.empty()) return *Material::Default();
    // Clamped at zero before the cast, since a negative slot would become a huge index: with two
    // materials, slot -1 gives 0 and slot 5 gives 1.
    const size_t index = std::min(static_cast<size_t>(pSlot < 0 ? 0 : pSlot), list.size() - 1);
    const Material* m = list[index].get();
    return m != nullptr ? *m : *Material::Default();
}

Bounds Renderer::bounds() const {
    const Mesh* mesh = renderMesh();
    if (mesh == nullptr) return {transform()->position(), glm::vec3(0.f)};
    return TransformBounds(mesh->bounds, transform()->localToWorldMatrix());
}

void Renderer::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->AddRenderer(this);
}

void Renderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->RemoveRenderer(this);
}

} // namespace rk
