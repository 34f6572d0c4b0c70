/*
 * Feeds the colliders below a given root to navmesh bakes. CollectColliders filters them by
 * enabled state, trigger flag and layer, then describes each remaining one as a box, a mesh or a
 * blocking box, depending on its type. It takes part in bakes after InstallNavColliderSources has
 * registered it.
 */
#include "levelplay/NavColliderSources.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"

namespace {

// Physics and navigation know nothing of each other; the game decides which colliders are ground.
void CollectColliders(const rk::GameObject& pRoot, uint32_t pLayerMask, std::vector<rk::NavSource>& pOut) {
    for (rk::Collider* collider : pRoot.GetComponentsInChildren<rk::Collider>()) {
        if (!collider->enabled() || collider->isTrigger()) continue;
        // Layer n is bit n of the mask: layer 9 passes only if 1 << 9 = 512 is set.
        if ((pLayerMask & (1u << collider->gameObject()->layer())) == 0) continue;
        rk::NavSource source;
        source.LocalToWorld = collider->transform()->localToWorldMatrix();
        if (auto* box = dynamic_cast<rk::BoxCollider*>(collider)) {
            source.Center = box->center();
            source.Size = box->size();
        } else if (auto* mesh = dynamic_cast<rk::MeshCollider*>(collider)) {
            source.Shape = rk::NavSourceShape::Mesh;
            source.Vertices = mesh->vertices();
            source.Indices.assign(mesh->triangles().begin(), mesh->triangles().end());
        } else {
            // Round shapes are props in the way, not floors: their world box blocks.
            const rk::Bounds bounds = collider->bounds();
            // The bounds are already in world space, so keeping the collider's own matrix would
            // apply its transform twice.
            source.LocalToWorld = glm::mat4(1.f);
            source.Center = bounds.center;
            source.Size = bounds.size();
            source.Walkable = false;
        }
        pOut.push_back(std::move(source));
    }
}

} // namespace

void InstallNavColliderSources() {
    // A function-local static is initialised once, so repeated calls register one collector.
    static const int sId = rk::NavMeshSources::AddCollector(CollectColliders);
    (void)sId;
}
