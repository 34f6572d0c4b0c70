#pragma once

// A room as heavy as the shipped ones get, built in code: floor tiles, walls, crates and barrels in a
// few materials, and segmented characters skinned to their bones. Kept apart from the benchmark's own
// file because the render module's material header and the UI's draw list cannot share one.

namespace rk::bench {

/// What the room holds.
struct BenchRoomCounts {
    int StaticRenderers = 0;
    int SkinnedRenderers = 0;
};

/// Builds the room, a camera looking over it and a shadow-casting sun in the active scene.
BenchRoomCounts BuildBenchRoom();

} // namespace rk::bench
