#pragma once

// The geometry of the demolition kit: cuts a mesh into convex pieces, the Voronoi cells of seeded
// points clipped to the mesh's convex hull. Pure computation on meshes; the components that make
// objects of the pieces are MeshShatter and MeshExploder.

#include "platform/render/Mesh.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk {

/// One convex piece of a cut mesh.
struct MeshFragment {
    /// The piece's surface around Center: the source's sub-meshes (same material slots) clipped to
    /// the cell, then one sub-mesh of the cut faces (material slot VoronoiShatter::InteriorSlot).
    std::shared_ptr<Mesh> Geometry;
    /// Centre of the piece's volume in the source's (scaled) frame.
    glm::vec3 Center{0.f};
    /// Volume in cubic metres (after scaling).
    float Volume = 0.f;
    /// The corners of the cell around Center moved inwards by the cut's hull margin, for a convex
    /// collider whose shape adds that margin back; of a cell with many corners (a piece of a rounded
    /// mesh), only the outermost ones, whose hull keeps most of its volume.
    std::vector<glm::vec3> HullPoints;
    /// How far HullPoints were moved in: the cut's hull margin, or less for a piece too small for it.
    /// The collider's margin, so that its rounded shape ends at the piece's surface.
    float HullMargin = 0.f;
};

/// Cuts meshes into convex fragments.
class VoronoiShatter {
public:
    /// The most pieces one cut makes (more are clamped): beyond it pieces cost more than they show.
    static constexpr int MAX_FRAGMENTS = 128;

    /// Cuts pSource, scaled by pScale, into pCount (1 to MAX_FRAGMENTS) cells of points drawn from pSeed. A
    /// concave source is cut as its convex hull (its cut faces close the hull, not the hollows). Returns no
    /// fragment and sets pError when the mesh encloses no volume or is inconsistent. pHullMargin
    /// shrinks each piece's HullPoints (at most half its inner radius).
    static std::vector<MeshFragment> Cut(const Mesh& pSource, const glm::vec3& pScale, int pCount,
                                         uint32_t pSeed, std::string& pError, float pHullMargin = 0.f);
    /// Cut with the same arguments, answered from a process-wide cache of earlier cuts of identical
    /// meshes (same data, not merely the same object) at the same settings. The pieces' Geometry is
    /// shared between calls: draw it, never change it. Dropped with the content cache.
    static std::vector<MeshFragment> CachedCut(const Mesh& pSource, const glm::vec3& pScale, int pCount,
                                               uint32_t pSeed, std::string& pError, float pHullMargin = 0.f);
    /// Forgets every cached cut.
    static void ClearCutCache();
    /// How many distinct cuts the cache holds.
    static int CachedCutCount();
    /// The material slot the cut faces of pSource's fragments use: one past the source's highest.
    static int InteriorSlot(const Mesh& pSource);
    /// The corners of the convex hull of pPoints with every face moved pMargin inwards (at most half
    /// the hull's inner radius); the points themselves when they span no volume. pApplied, when given,
    /// receives how far the faces moved (0 when they did not).
    static std::vector<glm::vec3> ShrunkHull(const std::vector<glm::vec3>& pPoints, float pMargin,
                                             float* pApplied = nullptr);
    /// The volume of pMesh's convex hull scaled by pScale (0 for a flat mesh).
    static float Volume(const Mesh& pMesh, const glm::vec3& pScale = glm::vec3(1.f));
};

} // namespace rk
