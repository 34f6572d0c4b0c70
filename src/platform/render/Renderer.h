#pragma once

// The part every drawn thing shares: materials (shared or the renderer's own copies), the enabled
// switch, shadow flags and the world box the camera culls with. The render system lists the enabled
// renderers of active objects; nothing here talks to a GPU.

#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace rk {

/// Base of MeshRenderer and SkinnedMeshRenderer, and of any renderer that draws a mesh it fills itself
/// (a subclass that overrides OnEnable or OnDisable calls the base, which lists it for drawing).
class Renderer : public Behaviour {
public:
    /// Unlists the renderer if it is still listed.
    ~Renderer() override;

    /// Whether the renderer's surfaces cast shadows.
    bool castShadows = true;
    /// Whether shadows fall on it.
    bool receiveShadows = true;
    /// Order among renderers of one render queue (lower first), before distance sorting.
    int sortingOrder = 0;

    /// The materials as loaded, shared with every renderer that uses them: editing one edits all.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return mShared; }
    /// Replaces the materials; drops this renderer's own copies.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> pMaterials);
    /// The first shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    /// Replaces the materials by one.
    void SetSharedMaterial(std::shared_ptr<Material> pMaterial);

    /// This renderer's own copies of its materials, made on first use: editing them (a grey flash on
    /// one enemy) changes no other renderer. The renderer draws with them from then on.
    const std::vector<std::shared_ptr<Material>>& materials();
    /// The first of materials() (made from the default material when there is none).
    std::shared_ptr<Material> material();
    /// Makes the copies materials() hands out now, still drawing with the shared ones, so that call
    /// allocates nothing later; it refreshes them from the shared materials then.
    void PrepareOwnMaterials();
    /// True once materials() has made copies.
    bool HasOwnMaterials() const { return mOwnMade; }
    /// What the renderer draws with: its own copies once made, else the shared ones.
    const std::vector<std::shared_ptr<Material>>& materialsForRendering() const {
        return mOwnMade ? mOwn : mShared;
    }
    /// The material a sub-mesh's slot draws with (the last one when the list is shorter, the
    /// default when it is empty), never null.
    const Material& MaterialForSlot(int pSlot) const;

    /// The mesh drawn, or null.
    virtual const Mesh* renderMesh() const = 0;
    /// The world-space box around what is drawn (empty at the object's position without a mesh).
    virtual Bounds bounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::vector<std::shared_ptr<Material>> mShared;
    std::vector<std::shared_ptr<Material>> mOwn;
    bool mOwnMade = false;
    // mOwn holds copies made ahead by PrepareOwnMaterials, not drawn with until materials() runs.
    bool mOwnPrepared = false;
    // Position in the render system's list, -1 while not listed.
    int mRenderSlot = -1;
};

} // namespace rk
