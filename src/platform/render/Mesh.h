#pragma once

// A mesh asset held on the CPU: what a renderer draws, what a shatter cuts and what skinning deforms.
// It knows nothing of GPU buffers; the GL backend uploads it and re-uploads when version() changes.
// Coordinates follow the transforms' left-handed convention (+Z forward) and front faces wind
// clockwise seen from outside, so the glTF loader mirrors Z and reverses triangles on import.

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/physics/Bounds.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk {

/// One range of a mesh's index list drawn with one material.
struct SubMesh {
    /// First index of the range in Mesh::indices.
    uint32_t indexStart = 0;
    /// Number of indices (a multiple of three).
    uint32_t indexCount = 0;
    /// Which of the renderer's materials draws it.
    int materialSlot = 0;
    /// The box around the vertices the range uses, in the mesh's space.
    Bounds bounds;
};

/// Vertex positions, attributes, triangles in sub-meshes and optional skin data.
class Mesh final : public Asset {
public:
    /// Name for logs and lookups (the glTF mesh name, or the primitive's).
    std::string name;
    /// Vertex positions.
    std::vector<glm::vec3> vertices;
    /// One unit normal per vertex, or empty.
    std::vector<glm::vec3> normals;
    /// One texture coordinate per vertex (v runs up the image), or empty.
    std::vector<glm::vec2> uv;
    /// One colour per vertex, or empty.
    std::vector<Color> colors;
    /// Three vertex indices per triangle, all sub-meshes one after another.
    std::vector<uint32_t> indices;
    /// The ranges of indices; a mesh with triangles has at least one.
    std::vector<SubMesh> subMeshes;
    /// The box around every vertex, in the mesh's space (RecalculateBounds keeps it).
    Bounds bounds;

    /// Up to four joints per vertex (indices into bindposes), or empty for a rigid mesh.
    std::vector<glm::uvec4> boneIndices;
    /// The joints' weights per vertex, summing to one, or empty.
    std::vector<glm::vec4> boneWeights;
    /// Per joint: the inverse of its world matrix when the mesh was bound (mesh space to joint space).
    std::vector<glm::mat4> bindposes;
    /// Per joint: its path below the skeleton's root object ("Hips/Spine"), when the file named them.
    std::vector<std::string> bonePaths;

    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    /// Number of triangles over every sub-mesh.
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Number of sub-meshes.
    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    /// True when the mesh carries joints to skin with.
    bool HasSkin() const { return !bindposes.empty() && !boneWeights.empty(); }

    /// Recomputes the mesh's and every sub-mesh's box from the vertices.
    void RecalculateBounds();
    /// Recomputes smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Puts all indices in one sub-mesh drawn by material slot 0.
    void SetSingleSubMesh();
    /// Appends a sub-mesh from triangle indices that refer to the existing vertices.
    void AddSubMesh(const std::vector<uint32_t>& pTriangles, int pMaterialSlot);

    /// Empty when the mesh is consistent, else what is wrong: attribute counts, indices out of
    /// range, ranges outside the index list, non-finite positions, joints out of range.
    std::string Validate() const;

    /// Changes every time MarkModified is called, so an uploaded copy knows it is stale.
    uint32_t version() const { return mVersion; }
    /// Call after editing the arrays; recomputes the bounds.
    void MarkModified();

private:
    uint32_t mVersion = 1;
};

/// The world-space box around a box in local space after a transform.
Bounds TransformBounds(const Bounds& pLocal, const glm::mat4& pLocalToWorld);

} // namespace rk
