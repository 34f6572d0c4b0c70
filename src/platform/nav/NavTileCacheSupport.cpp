/*
 * Supplies the tile cache with scratch memory that lives until the next reset, uncompressed layer
 * storage, and the final area and flags of each polygon.
 */
#include "platform/nav/NavTileCacheSupport.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rk::nav {

LinearAllocator::LinearAllocator(size_t pCapacity) : mBuffer(pCapacity) {}

LinearAllocator::~LinearAllocator() {
    reset();
}

void LinearAllocator::reset() {
    for (void* p : mOverflow)
        std::free(p);
    mOverflow.clear();
    // Growing may move the buffer, so no block may be used after a reset. A peak of 1600 bytes
    // over a smaller buffer makes it 2400.
    if (mHighWater > mBuffer.size()) mBuffer.resize(mHighWater + mHighWater / 2);
    mTop = 0;
    mHighWater = 0;
}

void* LinearAllocator::alloc(size_t pSize) {
    // Rounds up to a multiple of 16 to keep block offsets aligned: 20 becomes 32.
    const size_t size = (pSize + 15) & ~size_t(15);
    // Counts heap blocks too, so reset sees the full need.
    mHighWater += size;
    if (mTop + size <= mBuffer.size()) {
        void* p = mBuffer.data() + mTop;
        mTop += size;
        return p;
    }
    // mTop stays put, so a smaller request can still fit the buffer later.
    void* p = std::malloc(size);
    if (p != nullptr) mOverflow.push_back(p);
    return p;
}

// Memory is given back all at once by reset.
void LinearAllocator::free(void* /*pPtr*/) {}

dtStatus CopyCompressor::compress(const unsigned char* pBuffer, int pBufferSize, unsigned char* pCompressed,
                                  int pMaxCompressedSize, int* pCompressedSize) {
    // Fails before writing, leaving the output size unset.
    if (pBufferSize > pMaxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(pCompressed, pBuffer, static_cast<size_t>(pBufferSize));
    *pCompressedSize = pBufferSize;
    return DT_SUCCESS;
}

dtStatus CopyCompressor::decompress(const unsigned char* pCompressed, int pCompressedSize,
                                    unsigned char* pBuffer, int pMaxBufferSize, int* pBufferSize) {
    if (pCompressedSize > pMaxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(pBuffer, pCompressed, static_cast<size_t>(pCompressedSize));
    *pBufferSize = pCompressedSize;
    return DT_SUCCESS;
}

void WalkableMeshProcess::process(dtNavMeshCreateParams* pParams, unsigned char* pPolyAreas,
                                  unsigned short* pPolyFlags) {
    for (int i = 0; i < pParams->polyCount; ++i) {
        if (pPolyAreas[i] == DT_TILECACHE_WALKABLE_AREA) pPolyAreas[i] = 0;
        // Set whatever the area, so polygons with other area ids carry the flag too.
        pPolyFlags[i] = POLY_FLAG_WALK;
    }
}

} // namespace rk::nav
