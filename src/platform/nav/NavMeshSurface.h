#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavMeshBuilder.h"

#include <memory>
#include <vector>

namespace rk {

/// Bakes the navmesh of its object's tree when it awakes and makes it the live one. Geometry is every
/// NavMeshBox below it plus what the registered collectors find on Layers (the physics module adds
/// its colliders). Identical geometry reuses an earlier bake (see NavMeshBuilder::BakeCached).
class NavMeshSurface final : public Component {
public:
    /// Layers whose colliders count as static geometry (the map's layers by default).
    std::vector<int> Layers{9, 10};
    NavBakeSettings Settings;
    /// Reuse a bake of the same geometry instead of baking again.
    bool UseCache = true;

    /// Bakes now and makes the result live; false when nothing walkable was found.
    bool Bake();
    /// The bake made by the last Bake, or null.
    const std::shared_ptr<const NavMeshData>& Data() const { return mData; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const NavMeshData> mData;
};

} // namespace rk
