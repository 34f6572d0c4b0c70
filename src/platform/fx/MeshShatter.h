#pragma once

// The shatter half of the demolition kit: cuts its object's mesh at run time into convex fragment
// objects, to be put under physics later by RigidDemolition.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rk {

class GameObject;
class Mesh;
class MeshRenderer;

/// Cuts the mesh of the MeshFilter on its object into FragmentCount convex pieces. Fragment()
/// makes a root object beside this one (same parent, position and rotation, unit scale) holding
/// one child per piece with a MeshFilter, a MeshRenderer (the original materials, then
/// InteriorMaterial for the cut faces) and a convex MeshCollider; the pieces get no bodies until
/// RigidDemolition initialises them, so they stand still where the whole mesh stood. Then it
/// deactivates its own object.
class MeshShatter final : public Component {
public:
    /// Number of pieces (1 to VoronoiShatter::MAX_FRAGMENTS).
    int FragmentCount = 10;
    /// Material of the cut faces inside the pieces; null uses the mesh's last material.
    std::shared_ptr<Material> InteriorMaterial;
    /// Seed of the cut; 0 draws one from the run's seed when cutting.
    uint32_t Seed = 0;
    /// Gives each piece's collider the margin its corners were pulled in by, so pieces thinner than
    /// two default margins touch their neighbours instead of overlapping them. Off, every piece has
    /// the default margin: small neighbours start overlapping and burst apart once they wake.
    bool FitColliderMargins = false;

    /// Cuts the mesh now (once); false, after logging why, when there is nothing to cut.
    bool Fragment();
    /// True once Fragment has made its pieces.
    bool fragmented() const { return mFragmented; }
    /// The object holding the pieces, or null before Fragment (or once destroyed).
    GameObject* fragmentRoot() const { return mRoot.Get(); }

    /// The materials of a piece of pSource drawn by pRenderer (may be null): one per slot of the
    /// source, then pInterior (or the last of them) for the cut faces.
    static std::vector<std::shared_ptr<Material>>
    FragmentMaterials(const Mesh& pSource, const MeshRenderer* pRenderer,
                      const std::shared_ptr<Material>& pInterior);

private:
    Ref<GameObject> mRoot;
    bool mFragmented = false;
};

} // namespace rk
