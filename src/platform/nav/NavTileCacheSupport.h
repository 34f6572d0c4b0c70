#pragma once

// The three helper objects DetourTileCache asks its user for. Private to the nav module.

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <vector>

namespace rk::nav {

/// Polygon flag every walkable polygon carries (the query filters include it).
inline constexpr unsigned short POLY_FLAG_WALK = 0x01;
/// Tile-cache layers expected per tile: one floor, with room for a ledge or a table top.
inline constexpr int EXPECTED_LAYERS_PER_TILE = 4;

/// A bump allocator for one tile rebuild; reset between rebuilds. When a rebuild outgrows it, the rest
/// comes from the heap and the next reset grows the buffer, so steady carving settles to no heap use.
class LinearAllocator final : public dtTileCacheAlloc {
public:
    explicit LinearAllocator(size_t pCapacity);
    ~LinearAllocator() override;
    void reset() override;
    void* alloc(size_t pSize) override;
    void free(void* pPtr) override;

private:
    std::vector<unsigned char> mBuffer;
    size_t mTop = 0;
    size_t mHighWater = 0;
    std::vector<void*> mOverflow;
};

/// Stores layers as they are: a copy each way.
class CopyCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(int pBufferSize) override { return pBufferSize; }
    dtStatus compress(const unsigned char* pBuffer, int pBufferSize, unsigned char* pCompressed,
                      int pMaxCompressedSize, int* pCompressedSize) override;
    dtStatus decompress(const unsigned char* pCompressed, int pCompressedSize, unsigned char* pBuffer,
                        int pMaxBufferSize, int* pBufferSize) override;
};

/// Marks every polygon the tile cache builds as walkable.
class WalkableMeshProcess final : public dtTileCacheMeshProcess {
public:
    void process(struct dtNavMeshCreateParams* pParams, unsigned char* pPolyAreas,
                 unsigned short* pPolyFlags) override;
};

} // namespace rk::nav
