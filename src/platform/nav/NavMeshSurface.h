#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavMeshBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace rk {

/// Bakes the navmesh of its object's tree when it awakes and makes it the live one. Geometry is every
/// NavMeshBox below it plus what the registered collectors find on Layers (the physics module adds
/// its colliders). A surface that awakes with a template's instance first takes the bake stored
/// beside the template (StoredBakePath) when it was made from the very same geometry and settings;
/// otherwise identical geometry reuses an earlier bake (see NavMeshBuilder::BakeCached). UseCache off
/// bakes every time.
class NavMeshSurface final : public Component {
public:
    /// Layers whose colliders count as static geometry (the map's layers by default).
    std::vector<int> Layers{9, 10};
    NavBakeSettings Settings;
    /// Reuse a bake of the same geometry (stored or cached) instead of baking again.
    bool UseCache = true;

    /// Whether surfaces look for stored bakes at all (the bake tool turns it off to bake afresh).
    static inline bool UseStoredBakes = true;

    /// Bakes now (cached bakes count, stored ones are only for the level start) and makes the result
    /// live; false when nothing walkable was found.
    bool Bake();
    /// The bake made by the last Bake, or null.
    const std::shared_ptr<const NavMeshData>& Data() const { return mData; }
    /// The key of the inputs of the last Bake.
    const NavBakeKey& Key() const { return mKey; }
    /// Resource path of this surface's stored bake: its template's path, and for a surface below the
    /// template's root "-" and the object path with '.' between names ("Prefabs/Levels/Level01",
    /// "Prefabs/Levels/Level01-Map.Room1"); empty when it did not awake with a template's instance.
    const std::string& StoredBakePath() const { return mStoredBakePath; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool BakeNow(bool pTryStored);

    std::shared_ptr<const NavMeshData> mData;
    NavBakeKey mKey;
    std::string mStoredBakePath;
};

} // namespace rk
