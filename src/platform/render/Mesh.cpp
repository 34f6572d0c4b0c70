/*
 * Derives a mesh's bounds and normals, appends sub-meshes and checks that the arrays agree.
 * Sub-meshes are ranges of one shared index list, which in turn points into one vertex list.
 * Editing those arrays directly leaves the bounds stale until RecalculateBounds runs;
 * SetSingleSubMesh, AddSubMesh and MarkModified call it themselves. The bounds and normal passes
 * skip indices beyond the vertices, so they can run before Validate.
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace rk {

namespace {

// A null pIndices means the first pCount vertices are taken in order. The box starts inside out,
// so the first point sets both corners; corners at 0 and 4 on an axis give centre 2 and extent 2.
Bounds BoundsOf(const std::vector<glm::vec3>& pVertices, const uint32_t* pIndices, size_t pCount) {
    if (pCount == 0) return {};
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < pCount; ++i) {
        const uint32_t index = pIndices != nullptr ? pIndices[i] : static_cast<uint32_t>(i);
        if (index >= pVertices.size()) continue;
        lo = glm::min(lo, pVertices[index]);
        hi = glm::max(hi, pVertices[index]);
    }
    // Still inside out when every index was out of range; the default bounds are returned instead
    // of arithmetic on the huge starting values.
    if (lo.x > hi.x) return {};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Finite(const glm::vec3& pV) {
    return std::isfinite(pV.x) && std::isfinite(pV.y) && std::isfinite(pV.z);
}

} // namespace

void Mesh::RecalculateBounds() {
    bounds = BoundsOf(vertices, nullptr, vertices.size());
    for (SubMesh& sub : subMeshes) {
        // Widening before the addition keeps a large start plus count from wrapping at 32 bits
        // where size_t is wider, which would let a bad range pass.
        const size_t end = static_cast<size_t>(sub.indexStart) + sub.indexCount;
        sub.bounds = end <= indices.size()
                         ? BoundsOf(vertices, indices.data() + sub.indexStart, sub.indexCount)
                         : Bounds{};
    }
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.f));
    // Comparing t + 2 ignores a leftover index or two, and avoids the unsigned underflow that
    // size() - 2 would have on a short list.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull a shared vertex's normal harder.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // Vertices used by no triangle, or only by degenerate ones, have a near-zero sum; they get
        // straight up rather than a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::SetSingleSubMesh() {
    subMeshes.clear();
    subMeshes.push_back({0, static_cast<uint32_t>(indices.size()), 0, {}});
    RecalculateBounds();
}

void Mesh::AddSubMesh(const std::vector<uint32_t>& pTriangles, int pMaterialSlot) {
    SubMesh sub;
    // Read before the insert: with 6 indices present and 3 added, the range is start 6, count 3.
    // The indices are stored as given, so they must already count from the mesh's first vertex.
    sub.indexStart = static_cast<uint32_t>(indices.size());
    sub.indexCount = static_cast<uint32_t>(pTriangles.size());
    sub.materialSlot = pMaterialSlot;
    indices.insert(indices.end(), pTriangles.begin(), pTriangles.end());
    subMeshes.push_back(sub);
    RecalculateBounds();
}

// Returns the first fault found, or an empty string when there is none. Normals, texture
// coordinates and colours may be absent, but otherwise need one entry per vertex.
std::string Mesh::Validate() const {
    const size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n)
        return "it has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!uv.empty() && uv.size() != n)
        return "it has " + std::to_string(uv.size()) + " texture coordinates for " + std::to_string(n) +
               " vertices";
    if (!colors.empty() && colors.size() != n)
        return "it has " + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " vertices";
    for (size_t i = 0; i < n; ++i)
        if (!Finite(vertices[i]))
            return "vertex " + std::to_string(i) + " has a position that is not a number";
    if (indices.size() % 3 != 0)
        return "its index count " + std::to_string(indices.size()) + " is not a multiple of three";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(i) + " refers to vertex " + std::to_string(indices[i]) + " of " +
                   std::to_string(n);
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        const SubMesh& sub = subMeshes[s];
        if (static_cast<size_t>(sub.indexStart) + sub.indexCount > indices.size() ||
            sub.indexCount % 3 != 0 || sub.materialSlot < 0)
            return "sub-mesh " + std::to_string(s) + " lies outside the index list";
    }
    if (!boneWeights.empty() || !boneIndices.empty()) {
        // Weights and joint indices must come together: either one alone fails here, which also
        // makes the per-vertex reads below stay in range.
        if (boneWeights.size() != n || boneIndices.size() != n)
            return "its joint data covers " + std::to_string(boneWeights.size()) + " of " +
                   std::to_string(n) + " vertices";
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) {
                // NaN is not below zero, so the finite test is needed to catch it.
                if (!std::isfinite(boneWeights[i][k]) || boneWeights[i][k] < 0.f)
                    return "vertex " + std::to_string(i) + " has a joint weight that is not a number";
                // A joint index matters only where its weight is above zero, so unused slots may
                // hold any value.
                if (boneWeights[i][k] > 0.f && boneIndices[i][k] >= bindposes.size())
                    return "vertex " + std::to_string(i) + " names joint " +
                           std::to_string(boneIndices[i][k]) + " of " + std::to_string(bindposes.size());
            }
    }
    return {};
}

void Mesh::MarkModified() {
    RecalculateBounds();
    ++mVersion;
}

Bounds TransformBounds(const Bounds& pLocal, const glm::mat4& pLocalToWorld) {
    // Arvo's method: the world extents are the local extents through the absolute matrix.
    const glm::vec3 center = glm::vec3(pLocalToWorld * glm::vec4(pLocal.center, 1.f));
    glm::vec3 extents(0.f);
    // glm matrices are indexed column first. Absolute values stop negative terms from shrinking
    // the box: a quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            extents[row] += std::abs(pLocalToWorld[col][row]) * pLocal.extents[col];
    return {center, extents};
}

} // namespace rk
