/*
 * Turns level geometry into tile-cache layers for Detour. Bake gathers the sources into one
 * world-space triangle soup, then takes it tile by tile through Recast, from rasterising to
 * layers, and packs the results into a NavMeshData that can be written to bytes and read back.
 * BakeCached puts a small in-memory cache in front, found by hash and confirmed by comparing the
 * inputs, while Key makes the longer fingerprint that stored bakes are checked by. An input added
 * to Bake also has to be added to HashInputs and SameInputs, or stale bakes would be taken for
 * current ones.
 */
#include "platform/nav/NavMeshBuilder.h"

#include "platform/core/Log.h"
#include "platform/nav/NavBytes.h"
#include "platform/nav/NavTileCacheSupport.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <Recast.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace rk {

namespace {

// ---------------------------------------------------------------------------------------------
// Geometry

struct TriangleSoup {
    // Positions are in world space. Walkable gets one entry for every three indices in Triangles,
    // so the two must grow together.
    std::vector<float> Vertices; // x, y, z per vertex
    std::vector<int> Triangles;  // three vertex indices per triangle
    std::vector<bool> Walkable;  // per triangle
};

// Returns the new vertex's index: after the first call there are 3 floats, and 3 / 3 - 1 = 0.
// Equal positions are not merged.
int AddVertex(TriangleSoup& pSoup, const glm::vec3& pV) {
    pSoup.Vertices.insert(pSoup.Vertices.end(), {pV.x, pV.y, pV.z});
    return static_cast<int>(pSoup.Vertices.size() / 3 - 1);
}

void AddBox(TriangleSoup& pSoup, const NavSource& pSource) {
    const glm::vec3 h = pSource.Size * 0.5f;
    int corner[8];
    glm::vec3 world[8];
    // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is therefore +x, -y, +z. The FACES table depends on this numbering; its quad 2,
    // 6, 7, 3 has bit 1 set throughout and so is the local top.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local =
            pSource.Center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        world[i] = glm::vec3(pSource.LocalToWorld * glm::vec4(local, 1.f));
        corner[i] = AddVertex(pSoup, world[i]);
    }
    const glm::vec3 centre = glm::vec3(pSource.LocalToWorld * glm::vec4(pSource.Center, 1.f));
    // Faces as corner quads; each triangle's winding is fixed up against the outward direction, so
    // mirrored or rotated boxes still give upward floors.
    static constexpr int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : FACES) {
        const glm::vec3 faceCentre = (world[f[0]] + world[f[1]] + world[f[2]] + world[f[3]]) * 0.25f;
        const glm::vec3 outward = faceCentre - centre;
        const int tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
        for (const auto& t : tris) {
            const glm::vec3 n = glm::cross(world[t[1]] - world[t[0]], world[t[2]] - world[t[0]]);
            // Recast judges a triangle as floor by the upward part of this same cross product, so
            // a top face wound inward would not count as walkable. Swapping the last two indices
            // turns the normal round.
            const bool flip = glm::dot(n, outward) < 0.f;
            pSoup.Triangles.insert(pSoup.Triangles.end(), {corner[t[0]], flip ? corner[t[2]] : corner[t[1]],
                                                           flip ? corner[t[1]] : corner[t[2]]});
            pSoup.Walkable.push_back(pSource.Walkable);
        }
    }
}

void AddMesh(TriangleSoup& pSoup, const NavSource& pSource) {
    // Taken before the vertices are added, because the source's indices count from its own first
    // vertex and have to be shifted to their place in the soup. The winding is kept as given,
    // unlike for boxes.
    const int base = static_cast<int>(pSoup.Vertices.size() / 3);
    for (const glm::vec3& v : pSource.Vertices)
        AddVertex(pSoup, glm::vec3(pSource.LocalToWorld * glm::vec4(v, 1.f)));
    const size_t count = pSource.Vertices.size();
    // One or two indices left over at the end are ignored: with 7 indices the loop runs for i = 0
    // and 3 and stops at 6, since 8 is not below 7.
    for (size_t i = 0; i + 2 < pSource.Indices.size(); i += 3) {
        if (pSource.Indices[i] >= count || pSource.Indices[i + 1] >= count || pSource.Indices[i + 2] >= count)
            continue; // a bad index drops its triangle, not the bake
        pSoup.Triangles.insert(pSoup.Triangles.end(), {base + static_cast<int>(pSource.Indices[i]),
                                                       base + static_cast<int>(pSource.Indices[i + 1]),
                                                       base + static_cast<int>(pSource.Indices[i + 2])});
        pSoup.Walkable.push_back(pSource.Walkable);
    }
}

// ---------------------------------------------------------------------------------------------
// Hashing

// Two hashes of one byte stream, built differently so that inputs colliding in one are not likely to
// collide in the other: FNV-1a byte by byte, and a multiply-xorshift mix of whole 64-bit words.
struct Hasher {
    uint64_t A = 1469598103934665603ull;
    uint64_t B = 0x243f6a8885a308d3ull;
    uint64_t Word = 0;
    // Bytes seen so far. It also gives the position inside Word, and becomes the Bytes field of
    // the key.
    uint64_t Length = 0;

    // Shifting feeds high bits into low ones and multiplying spreads low bits upward. Each step
    // can be reversed, the multipliers being odd, so two different values never mix to the same
    // result.
    static uint64_t Mix(uint64_t pValue) {
        pValue ^= pValue >> 33;
        pValue *= 0xff51afd7ed558ccdull;
        pValue ^= pValue >> 33;
        pValue *= 0xc4ceb9fe1a85ec53ull;
        return pValue ^ (pValue >> 33);
    }
    void Bytes(const void* pData, size_t pSize) {
        const auto* p = static_cast<const unsigned char*>(pData);
        for (size_t i = 0; i < pSize; ++i) {
            A ^= p[i];
            A *= 1099511628211ull;
            // Fills Word from its lowest byte up; with Length at 10 the byte lands at bits 16 to
            // 23. The position carries over between calls, so the result depends on the byte
            // stream and not on how it was divided into calls.
            Word |= static_cast<uint64_t>(p[i]) << ((Length & 7) * 8);
            if ((++Length & 7) == 0) {
                B = Mix(B ^ Word) + 0x9e3779b97f4a7c15ull;
                Word = 0;
            }
        }
    }
    template <class T>
    void Add(const T& pValue) {
        // Hashes the value's raw memory, so T must have no padding. HashInputs converts enums,
        // flags and sizes to fixed-width integers first, which keeps the stream's layout definite.
        Bytes(&pValue, sizeof(T));
    }
    // Folds in the bytes still waiting in Word, then the length. Without the length, a few
    // trailing zero bytes would leave Word at 0 and go unnoticed.
    uint64_t FinalB() const { return Mix(B ^ Word ^ Mix(Length)); }
};

// Bump when Bake makes different layers from the same inputs, so that bakes stored by the old code are
// no longer taken for current ones (the stored-bake check in the tests catches a forgotten bump).
constexpr uint32_t BAKE_REVISION = 1;

// The canonical bytes of a bake's inputs: every field SameInputs compares, in order, with the sizes of
// the arrays before them.
void HashInputs(Hasher& pHash, const std::vector<NavSource>& pSources, const NavBakeSettings& pSettings) {
    pHash.Add(BAKE_REVISION);
    pHash.Add(pSettings.CellSize);
    pHash.Add(pSettings.CellHeight);
    pHash.Add(pSettings.AgentRadius);
    pHash.Add(pSettings.AgentHeight);
    pHash.Add(pSettings.MaxClimb);
    pHash.Add(pSettings.MaxSlope);
    pHash.Add(pSettings.TileSize);
    pHash.Add(pSettings.MaxObstacles);
    pHash.Add(static_cast<uint64_t>(pSources.size()));
    // List order is part of the input: the same sources gathered in another order give another
    // hash, and SameInputs treats them as different too.
    for (const NavSource& s : pSources) {
        pHash.Add(static_cast<int32_t>(s.Shape));
        pHash.Add(static_cast<uint8_t>(s.Walkable));
        pHash.Add(s.LocalToWorld);
        pHash.Add(s.Center);
        pHash.Add(s.Size);
        // With the count in front, values cannot move from one array to the next and still produce
        // the same stream.
        pHash.Add(static_cast<uint64_t>(s.Vertices.size()));
        if (!s.Vertices.empty()) pHash.Bytes(s.Vertices.data(), s.Vertices.size() * sizeof(glm::vec3));
        pHash.Add(static_cast<uint64_t>(s.Indices.size()));
        if (!s.Indices.empty()) pHash.Bytes(s.Indices.data(), s.Indices.size() * sizeof(uint32_t));
    }
}

// Counts calls of Bake, including those that end without a navmesh; a cache hit adds nothing.
int sBakesRun = 0;

struct CacheEntry {
    uint64_t Hash;
    // The inputs themselves, so that two geometries whose hashes collide never share a bake.
    NavBakeSettings Settings;
    // A full copy, so the cache does not depend on the caller keeping its geometry alive, at the
    // cost of holding that memory until the entry goes.
    std::vector<NavSource> Sources;
    std::shared_ptr<const NavMeshData> Data;
};

// Compares bytes, as the hash does: a NaN equals an identical NaN, while 0.0 and -0.0 differ. An
// ordinary float comparison would never find an entry holding a NaN again.
template <class T>
bool SameBits(const T& pA, const T& pB) {
    return std::memcmp(&pA, &pB, sizeof(T)) == 0;
}

// Needed beside the plain form, which would compare the vector objects and their pointers instead
// of the elements. Empty vectors skip memcmp, since their data() may be null.
template <class T>
bool SameBits(const std::vector<T>& pA, const std::vector<T>& pB) {
    return pA.size() == pB.size() &&
           (pA.empty() || std::memcmp(pA.data(), pB.data(), pA.size() * sizeof(T)) == 0);
}

bool SameInputs(const CacheEntry& pEntry, const std::vector<NavSource>& pSources,
                const NavBakeSettings& pSettings) {
    const NavBakeSettings& a = pEntry.Settings;
    if (!SameBits(a.CellSize, pSettings.CellSize) || !SameBits(a.CellHeight, pSettings.CellHeight) ||
        !SameBits(a.AgentRadius, pSettings.AgentRadius) || !SameBits(a.AgentHeight, pSettings.AgentHeight) ||
        !SameBits(a.MaxClimb, pSettings.MaxClimb) || !SameBits(a.MaxSlope, pSettings.MaxSlope) ||
        a.TileSize != pSettings.TileSize || a.MaxObstacles != pSettings.MaxObstacles ||
        pEntry.Sources.size() != pSources.size())
        return false;
    // The source counts were found equal above, so the index is in range for both lists.
    for (size_t i = 0; i < pSources.size(); ++i) {
        const NavSource& x = pEntry.Sources[i];
        const NavSource& y = pSources[i];
        if (x.Shape != y.Shape || x.Walkable != y.Walkable || !SameBits(x.LocalToWorld, y.LocalToWorld) ||
            !SameBits(x.Center, y.Center) || !SameBits(x.Size, y.Size) || !SameBits(x.Vertices, y.Vertices) ||
            !SameBits(x.Indices, y.Indices))
            return false;
    }
    return true;
}
// A handful of levels are alive in a session; more than this and the oldest bake goes.
constexpr size_t CACHE_CAPACITY = 8;
// Ordered oldest first: new entries go to the back and are dropped from the front. A hit does not
// move its entry, so age decides what goes, not last use.
std::vector<CacheEntry>& Cache() {
    static std::vector<CacheEntry> sCache;
    return sCache;
}

// Recast objects have to be released with Recast's own functions. Held through this deleter, they
// are also freed on the early returns inside Bake.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// ---------------------------------------------------------------------------------------------
// Serialised form: a magic, the scalar fields, then each layer as size + bytes.

constexpr uint32_t FILE_MAGIC = 0x524b4e56; // "RKNV"
// Settings and the bounds are written as raw memory, so a change to the layout of those types
// changes the file form and needs a new version.
constexpr uint32_t FILE_VERSION = 1;

} // namespace

size_t NavMeshData::ByteSize() const {
    size_t total = 0;
    for (const auto& layer : Layers)
        total += layer.size();
    return total;
}

std::vector<uint8_t> NavMeshData::Serialize() const {
    std::vector<uint8_t> out;
    // Allows 4 bytes per layer for its size field and 128 for the fixed fields. An estimate that
    // is too low costs only a reallocation.
    out.reserve(ByteSize() + 128 + Layers.size() * 4);
    nav::PutBytes(out, FILE_MAGIC);
    nav::PutBytes(out, FILE_VERSION);
    nav::PutBytes(out, Settings);
    nav::PutBytes(out, Origin);
    nav::PutBytes(out, TilesX);
    nav::PutBytes(out, TilesZ);
    nav::PutBytes(out, BoundsMin);
    nav::PutBytes(out, BoundsMax);
    nav::PutBytes(out, static_cast<uint32_t>(Layers.size()));
    for (const auto& layer : Layers) {
        nav::PutBytes(out, static_cast<uint32_t>(layer.size()));
        out.insert(out.end(), layer.begin(), layer.end());
    }
    return out;
}

std::shared_ptr<NavMeshData> NavMeshData::Deserialize(const std::vector<uint8_t>& pBytes) {
    auto data = std::make_shared<NavMeshData>();
    size_t at = 0;
    uint32_t magic = 0, version = 0, layerCount = 0;
    if (!nav::GetBytes(pBytes, at, magic) || magic != FILE_MAGIC || !nav::GetBytes(pBytes, at, version) ||
        version != FILE_VERSION)
        return nullptr;
    if (!nav::GetBytes(pBytes, at, data->Settings) || !nav::GetBytes(pBytes, at, data->Origin) ||
        !nav::GetBytes(pBytes, at, data->TilesX) || !nav::GetBytes(pBytes, at, data->TilesZ) ||
        !nav::GetBytes(pBytes, at, data->BoundsMin) || !nav::GetBytes(pBytes, at, data->BoundsMax) ||
        !nav::GetBytes(pBytes, at, layerCount))
        return nullptr;
    // Checked before anything is sized from these values. The negated comparisons also refuse NaN,
    // which "<= 0" would let through. A layer takes more than one byte, so a count above the
    // file's length must be damage, and refusing it here avoids a huge resize.
    if (data->TilesX <= 0 || data->TilesZ <= 0 || data->TilesX > 4096 || data->TilesZ > 4096 ||
        data->Settings.TileSize <= 0 || !(data->Settings.CellSize > 0.f) ||
        !(data->Settings.CellHeight > 0.f) || layerCount > pBytes.size())
        return nullptr;
    data->Layers.resize(layerCount);
    for (auto& layer : data->Layers) {
        uint32_t size = 0;
        // The minimum size lets the header be copied out below without reading past the layer.
        if (!nav::GetBytes(pBytes, at, size) || size < sizeof(dtTileCacheLayerHeader) ||
            at + size > pBytes.size())
            return nullptr;
        layer.assign(pBytes.begin() + static_cast<std::ptrdiff_t>(at),
                     pBytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        dtTileCacheLayerHeader header;
        std::memcpy(&header, layer.data(), sizeof(header));
        if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION) return nullptr;
    }
    // Leftover bytes mean the file is not what Serialize wrote, so it is refused as well.
    return at == pBytes.size() ? data : nullptr;
}

std::shared_ptr<const NavMeshData> NavMeshBuilder::Bake(const std::vector<NavSource>& pSources,
                                                        const NavBakeSettings& pSettings) {
    ++sBakesRun;
    TriangleSoup soup;
    for (const NavSource& source : pSources) {
        if (source.Shape == NavSourceShape::Box)
            AddBox(soup, source);
        else
            AddMesh(soup, source);
    }
    const int triangleCount = static_cast<int>(soup.Triangles.size() / 3);
    // Geometry that only blocks is no use alone: at least one triangle has to come from a walkable
    // source.
    if (triangleCount == 0 ||
        std::none_of(soup.Walkable.begin(), soup.Walkable.end(), [](bool w) { return w; })) {
        Log::Warning("NavMeshBuilder: no walkable geometry to bake; there is no navmesh");
        return nullptr;
    }
    const NavBakeSettings& s = pSettings;
    if (!(s.CellSize > 0.f) || !(s.CellHeight > 0.f) || s.TileSize < 8 || !(s.AgentHeight > 0.f) ||
        s.AgentRadius < 0.f) {
        Log::Error("NavMeshBuilder: the bake settings need positive cell sizes, agent height and a tile of 8 "
                   "cells or more; there is no navmesh");
        return nullptr;
    }

    const int vertexCount = static_cast<int>(soup.Vertices.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(soup.Vertices.data(), vertexCount, bmin, bmax);
    // Room above the highest floor for an agent to stand, so its top surface counts.
    bmax[1] += s.AgentHeight;

    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.MaxSlope;
    // Height and radius round up and climb rounds down, so the grid never allows a tighter gap or
    // a higher step than asked. With cells 0.25 high, a height of 1.9 is 7.6 and becomes 8 cells,
    // and a climb of 0.4 is 1.6 and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.MaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.TileSize;
    // Extra cells around the tile let erosion and the ledge filter see the neighbouring geometry;
    // without them tile edges would be treated like walls or drops. A radius of 3 cells gives a
    // border of 6, and a tile of 48 then needs a grid 48 + 12 = 60 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gridW, &gridH);
    // Division rounded up, so a partly filled last tile is kept: 100 cells in tiles of 48 give 147
    // / 48 = 3.
    const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;

    auto data = std::make_shared<NavMeshData>();
    data->Settings = s;
    data->Origin = {bmin[0], bmin[1], bmin[2]};
    data->BoundsMin = data->Origin;
    // Includes the headroom added above the highest vertex.
    data->BoundsMax = {bmax[0], bmax[1], bmax[2]};
    data->TilesX = tilesX;
    data->TilesZ = tilesZ;

    // False turns off Recast's own logging and timers; failures are noticed through return values.
    rcContext ctx(false);
    nav::CopyCompressor compressor;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Declared outside the loops so that their memory is reused from tile to tile.
    std::vector<int> tileTriangles;
    std::vector<unsigned char> tileAreas;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            rcConfig tcfg = cfg;
            // With 48 cells of 0.25, a border of 6 cells and bmin at 0, tile 1 runs from 12 - 1.5
            // = 10.5 to 24 + 1.5 = 25.5. That is 15 units, or the 60 cells of cfg.width; bounds
            // and width must agree like this.
            tcfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - border;
            tcfg.bmin[1] = bmin[1];
            tcfg.bmin[2] = bmin[2] + static_cast<float>(tz) * tileWorld - border;
            tcfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
            tcfg.bmax[1] = bmax[1];
            tcfg.bmax[2] = bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

            // The triangles whose ground-plane bounds touch the tile with its border.
            tileTriangles.clear();
            tileAreas.clear();
            for (int t = 0; t < triangleCount; ++t) {
                const int* tri = &soup.Triangles[static_cast<size_t>(t) * 3];
                // Index 0 is x and index 1 is z, so index 1 is compared with component 2 of the
                // tile bounds.
                float tmin[2] = {1e30f, 1e30f}, tmax[2] = {-1e30f, -1e30f};
                for (int k = 0; k < 3; ++k) {
                    const float* v = &soup.Vertices[static_cast<size_t>(tri[k]) * 3];
                    tmin[0] = std::min(tmin[0], v[0]);
                    tmax[0] = std::max(tmax[0], v[0]);
                    tmin[1] = std::min(tmin[1], v[2]);
                    tmax[1] = std::max(tmax[1], v[2]);
                }
                if (tmax[0] < tcfg.bmin[0] || tmin[0] > tcfg.bmax[0] || tmax[1] < tcfg.bmin[2] ||
                    tmin[1] > tcfg.bmax[2])
                    continue;
                tileTriangles.insert(tileTriangles.end(), tri, tri + 3);
                // Area 0 is Recast's unwalkable area. The triangle is still rasterised, so it
                // blocks; the call below raises the area only for a walkable source whose slope is
                // within the limit.
                tileAreas.push_back(0);
                if (soup.Walkable[static_cast<size_t>(t)])
                    rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, soup.Vertices.data(), vertexCount,
                                            tri, 1, &tileAreas.back());
            }
            // An empty tile adds no layer, so the number of layers does not follow from TilesX and
            // TilesZ.
            if (tileTriangles.empty()) continue;

            std::unique_ptr<rcHeightfield, RecastDeleter> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                               tcfg.cs, tcfg.ch)) {
                Log::Error("NavMeshBuilder: out of memory for a tile's heightfield; there is no navmesh");
                return nullptr;
            }
            const int tileTriangleCount = static_cast<int>(tileAreas.size());
            if (!rcRasterizeTriangles(&ctx, soup.Vertices.data(), vertexCount, tileTriangles.data(),
                                      tileAreas.data(), tileTriangleCount, *solid, tcfg.walkableClimb)) {
                Log::Error("NavMeshBuilder: rasterising a tile failed; there is no navmesh");
                return nullptr;
            }
            // The order matters: this filter can make a low step walkable again when it is within
            // climbing height of the floor beneath. The next two take away ledges and places with
            // too little headroom, and must also judge what was just restored.
            rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);

            std::unique_ptr<rcCompactHeightfield, RecastDeleter> compact(rcAllocCompactHeightfield());
            std::unique_ptr<rcHeightfieldLayerSet, RecastDeleter> layers(rcAllocHeightfieldLayerSet());
            // Evaluated left to right, each step using the result of the one before. Erosion pulls
            // walkable ground back from walls and drops by the agent's radius, so that later an
            // agent can be treated as a point. Building the layers then cuts the border off again.
            if (!compact || !layers ||
                !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *compact) ||
                !rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *compact) ||
                !rcBuildHeightfieldLayers(&ctx, *compact, tcfg.borderSize, tcfg.walkableHeight, *layers)) {
                Log::Error("NavMeshBuilder: building a tile's layers failed; there is no navmesh");
                return nullptr;
            }
            // Floors above one another, such as a bridge over ground, come out as separate layers;
            // tlayer tells them apart within one tile.
            for (int i = 0; i < layers->nlayers; ++i) {
                const rcHeightfieldLayer& layer = layers->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                // Detour's tile y runs along the world's z axis.
                header.ty = tz;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* out = nullptr;
                int outSize = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                         layer.cons, &out, &outSize))) {
                    Log::Error("NavMeshBuilder: packing a tile layer failed; there is no navmesh");
                    return nullptr;
                }
                // Copied into a vector so that the buffer can go back at once through dtFree,
                // which matches the allocator Detour used for it.
                data->Layers.emplace_back(out, out + outSize);
                dtFree(out);
            }
        }
    }
    // Reached, for example, when erosion leaves nothing of floors narrower than the agent.
    if (data->Layers.empty()) {
        Log::Warning(
            "NavMeshBuilder: the geometry leaves no walkable area for the agent size; there is no navmesh");
        return nullptr;
    }
    return data;
}

// One hash is enough here because BakeCached compares the full inputs afterwards.
uint64_t NavMeshBuilder::Hash(const std::vector<NavSource>& pSources, const NavBakeSettings& pSettings) {
    Hasher h;
    HashInputs(h, pSources, pSettings);
    return h.A;
}

// A stored bake does not contain its sources, so nothing can be compared directly later. The
// counts, the stream length and two independent hashes together stand in for that comparison.
NavBakeKey NavMeshBuilder::Key(const std::vector<NavSource>& pSources, const NavBakeSettings& pSettings) {
    Hasher h;
    HashInputs(h, pSources, pSettings);
    NavBakeKey key;
    key.Sources = static_cast<uint32_t>(pSources.size());
    for (const NavSource& s : pSources) {
        key.Vertices += static_cast<uint32_t>(s.Vertices.size());
        key.Indices += static_cast<uint32_t>(s.Indices.size());
    }
    key.Bytes = h.Length;
    key.HashA = h.A;
    key.HashB = h.FinalB();
    return key;
}

int NavMeshBuilder::BakesRun() {
    return sBakesRun;
}

std::shared_ptr<const NavMeshData> NavMeshBuilder::BakeCached(const std::vector<NavSource>& pSources,
                                                              const NavBakeSettings& pSettings) {
    const uint64_t hash = Hash(pSources, pSettings);
    auto& cache = Cache();
    for (const CacheEntry& entry : cache)
        if (entry.Hash == hash && SameInputs(entry, pSources, pSettings)) return entry.Data;
    std::shared_ptr<const NavMeshData> data = Bake(pSources, pSettings);
    // A failed bake is not remembered: asking again with the same inputs bakes again and logs
    // again.
    if (data == nullptr) return nullptr;
    // Dropping an entry releases only the cache's share; a navmesh still held elsewhere stays
    // alive. The same goes for ClearCache.
    if (cache.size() >= CACHE_CAPACITY) cache.erase(cache.begin());
    cache.push_back({hash, pSettings, pSources, data});
    return data;
}

void NavMeshBuilder::ClearCache() {
    Cache().clear();
}

int NavMeshBuilder::CachedCount() {
    return static_cast<int>(Cache().size());
}

} // namespace rk
