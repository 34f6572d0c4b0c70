#pragma once

// GPU copies of the engine's Mesh assets: one vertex array per mesh, re-uploaded when the mesh's version
// changes, freed once the mesh has gone undrawn for a while.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rk {

class Mesh;

/// A mesh's vertex array and index buffer.
struct GlMesh {
    uint32_t Vao = 0;
    uint32_t Vertices = 0;
    uint32_t Indices = 0;
    bool Skinned = false;
};

/// Uploads each drawn mesh once per version. Keyed by address like the texture cache: an entry also
/// keeps the vertex buffer's address and size it was made from, so a new mesh at a freed one's address
/// is uploaded afresh.
class GlMeshCache {
public:
    /// Frames a mesh may go undrawn before its GPU copy is freed.
    static constexpr uint64_t IDLE_FRAMES = 300;
    /// Vertex attribute of the first column of the per-instance model matrix (four in a row); the pass
    /// points it into its instance buffer before each draw.
    static constexpr uint32_t INSTANCE_ATTRIBUTE = 6;

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU copy of pMesh, uploaded when missing or stale.
    const GlMesh& Get(const Mesh& pMesh);
    /// Ends a frame: frees meshes not drawn for IDLE_FRAMES frames.
    void EndFrame();
    size_t Count() const { return mEntries.size(); }

private:
    struct Entry {
        const Mesh* Source;
        const void* Data;
        size_t VertexCount;
        uint32_t Version;
        uint64_t LastUsed;
        GlMesh Gpu;
    };
    static void Upload(const Mesh& pMesh, GlMesh& pOut);
    static void Release(GlMesh& pMesh);

    std::vector<Entry> mEntries;
    uint64_t mFrame = 0;
};

} // namespace rk
