#pragma once

#include "platform/assets/Asset.h"
#include "platform/nav/NavSource.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace rk {

/// How geometry becomes a navmesh: voxel sizes and the agent the mesh is made for.
struct NavBakeSettings {
    /// Voxel size on the ground plane and vertically, in metres.
    float CellSize = 0.2f;
    float CellHeight = 0.1f;
    /// The agent the mesh is eroded for: walls keep this far from the walkable area.
    float AgentRadius = 0.4f;
    float AgentHeight = 2.f;
    /// Highest step walked up, and steepest walkable slope in degrees.
    float MaxClimb = 0.4f;
    float MaxSlope = 45.f;
    /// Tile edge in cells (the unit DetourTileCache rebuilds when an obstacle changes).
    int TileSize = 48;
    /// Most carving obstacles alive at once.
    int MaxObstacles = 128;
};

/// A baked navmesh: the tile-cache layers of a level, ready to be made live by NavSystem.
/// Immutable once baked, so one bake can serve every load of the same geometry.
class NavMeshData final : public Asset {
public:
    NavBakeSettings Settings;
    /// World origin of tile (0, 0) and the tile grid.
    glm::vec3 Origin{0.f};
    int TilesX = 0;
    int TilesZ = 0;
    /// Bounds of the geometry baked.
    glm::vec3 BoundsMin{0.f};
    glm::vec3 BoundsMax{0.f};
    /// The tile-cache layers, each starting with its layer header (uncompressed: the "compressor"
    /// copies, since levels are small and decompressing on every carve costs more than it saves).
    std::vector<std::vector<uint8_t>> Layers;

    /// Bytes held by the layers.
    size_t ByteSize() const;
    /// A flat byte form, for storing a bake offline.
    std::vector<uint8_t> Serialize() const;
    /// Reads Serialize's form back; null when the bytes are not a whole, valid bake.
    static std::shared_ptr<NavMeshData> Deserialize(const std::vector<uint8_t>& pBytes);
};

/// What a bake was made from, small enough to store beside it: the sizes of the inputs and two
/// independent hashes of their canonical bytes (one 64-bit hash alone is not trusted to tell inputs
/// apart). Equal keys mean the same sources and settings.
struct NavBakeKey {
    /// Sources baked.
    uint32_t Sources = 0;
    /// Mesh vertices over all sources.
    uint32_t Vertices = 0;
    /// Mesh indices over all sources.
    uint32_t Indices = 0;
    /// Length of the canonical byte form the hashes cover.
    uint64_t Bytes = 0;
    /// FNV-1a of the canonical bytes.
    uint64_t HashA = 0;
    /// A multiply-xorshift hash of the canonical bytes taken eight at a time.
    uint64_t HashB = 0;

    /// Every field equal.
    bool operator==(const NavBakeKey&) const = default;
};

/// Bakes static geometry into tile-cache layers.
class NavMeshBuilder {
public:
    /// Bakes the sources; null (after logging) when there is nothing walkable to bake.
    static std::shared_ptr<const NavMeshData> Bake(const std::vector<NavSource>& pSources,
                                                   const NavBakeSettings& pSettings);
    /// As Bake, but a bake of identical geometry and settings is reused (the per-level cache: a
    /// level template loaded again at the same place costs a hash instead of a bake).
    static std::shared_ptr<const NavMeshData> BakeCached(const std::vector<NavSource>& pSources,
                                                         const NavBakeSettings& pSettings);
    /// A hash of everything a bake depends on.
    static uint64_t Hash(const std::vector<NavSource>& pSources, const NavBakeSettings& pSettings);
    /// The key of everything a bake depends on (its HashA is Hash).
    static NavBakeKey Key(const std::vector<NavSource>& pSources, const NavBakeSettings& pSettings);
    /// Bakes run in this process (cache hits and stored bakes do not count).
    static int BakesRun();
    /// Forgets cached bakes.
    static void ClearCache();
    /// Bakes the cache has kept.
    static int CachedCount();
};

} // namespace rk
