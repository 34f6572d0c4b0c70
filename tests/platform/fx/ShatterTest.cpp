/*
 * Checks the cutting of meshes into pieces on two levels. The VoronoiShatter tests cut bare meshes
 * and measure the result against a volume sum and a box distance computed here; the MeshShatter
 * tests run the component on scene objects and look at hierarchy, materials, shared meshes and
 * physics. A piece's vertices and hull points are relative to its Center, so a comparison with the
 * source adds Center first. The cut cache outlives a single test, so the tests that count its
 * entries clear it at the start.
 */
#include "FxFixture.h"

#include "platform/assets/Resources.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/RandomStream.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <glm/glm.hpp>

#include <cmath>
#include <functional>

namespace rk::test {
namespace {

/// The volume a closed mesh encloses (divergence theorem; either winding).
double EnclosedVolume(const Mesh& pMesh, const glm::vec3& pOffset = glm::vec3(0.f)) {
    // Each triangle spans a tetrahedron with the origin, of signed volume a·(b×c)/6, and on a
    // closed surface the parts outside cancel. A unit cube centred on the origin has 12 triangles
    // of 1/12 each, which gives 1. The sign follows the winding, so callers take the absolute
    // value. pOffset leaves the sum of a closed surface unchanged, but can change that of a
    // surface with a hole.
    double v = 0.0;
    // Testing i + 2 keeps an empty or incomplete index list from reading past the end; a leftover
    // of one or two indices is ignored.
    for (size_t i = 0; i + 2 < pMesh.indices.size(); i += 3) {
        const glm::dvec3 a(pMesh.vertices[pMesh.indices[i]] + pOffset);
        const glm::dvec3 b(pMesh.vertices[pMesh.indices[i + 1]] + pOffset);
        const glm::dvec3 c(pMesh.vertices[pMesh.indices[i + 2]] + pOffset);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

/// Calls pVisit with the three corners of every triangle of a sub-mesh.
void ForTriangles(
    const Mesh& pMesh, const SubMesh& pSub,
    const std::function<void(const glm::vec3&, const glm::vec3&, const glm::vec3&, uint32_t)>& pVisit) {
    // The range is a slice of the mesh's whole index buffer, so k starts at indexStart, not at 0.
    // The fourth argument is the vertex index of the first corner, not a triangle number, which
    // lets the visitor look up that corner's normal.
    for (uint32_t k = pSub.indexStart; k + 2 < pSub.indexStart + pSub.indexCount; k += 3)
        pVisit(pMesh.vertices[pMesh.indices[k]], pMesh.vertices[pMesh.indices[k + 1]],
               pMesh.vertices[pMesh.indices[k + 2]], pMesh.indices[k]);
}

/// Distance of a point from the surface of the box of half sizes pHalf at the origin (inside: > 0).
float DepthInBox(const glm::vec3& pPoint, const glm::vec3& pHalf) {
    // The absolute value folds the point into the positive octant, so each component is the
    // distance to the nearer of two opposite faces, and the smallest one decides. With half sizes
    // of 1, (0.9, 0, 0.5) gives (0.1, 1, 0.5) and so 0.1, while (1.2, 0, 0) gives -0.2. Beyond an
    // edge or corner the sign still holds, but the size is not the true distance.
    const glm::vec3 d = pHalf - glm::abs(pPoint);
    return std::min({d.x, d.y, d.z});
}

// One row of a table of cuts, used both for cuts that must succeed and for meshes that must be
// refused.
struct CutCase {
    const char* Name;
    std::shared_ptr<Mesh> Source;
    glm::vec3 Scale;
    int Count;
    /// For a ball: its radius, which no piece may pass (0 for other shapes).
    float BallRadius = 0.f;
};

TEST(VoronoiShatterTest, PiecesFillTheMeshExactlyAndStayInsideIt) {
    auto noRanges = Primitives::Box();
    // With no ranges left, the triangles are known from the index buffer alone, and the cut must
    // still find them.
    noRanges->subMeshes.clear();
    const CutCase cases[] = {
        {"box built without sub-meshes", noRanges, glm::vec3(1.f), 3},
        {"box into 12", Primitives::Box({1.f, 2.f, 3.f}), glm::vec3(1.f), 12},
        {"scaled box into 5", Primitives::Box(), glm::vec3(2.f, 0.5f, 1.f), 5},
        {"mirrored box into 7", Primitives::Box(), glm::vec3(-1.f, 1.f, 1.f), 7},
        {"box as one piece", Primitives::Box(), glm::vec3(1.f), 1},
        {"sphere into 12", Primitives::Sphere(0.5f, 24, 16), glm::vec3(1.f), 12, 0.5f},
        {"cylinder into 40", Primitives::Cylinder(0.5f, 2.f, 24), glm::vec3(1.f), 40},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        const std::vector<MeshFragment> pieces =
            VoronoiShatter::Cut(*c.Source, c.Scale, c.Count, 1234u, error);
        // The cut must deliver the number of pieces asked for; a smaller number is a failure, and
        // error then tells why.
        ASSERT_EQ(static_cast<int>(pieces.size()), c.Count) << error;
        // A scale multiplies the volume by the product of its factors: (2, 0.5, 1) leaves a unit
        // box at 1. The absolute value is needed for the mirrored case, whose product is -1.
        const double sourceVolume =
            std::abs(EnclosedVolume(*c.Source)) * std::abs(c.Scale.x * c.Scale.y * c.Scale.z);
        EXPECT_NEAR(VoronoiShatter::Volume(*c.Source, c.Scale), sourceVolume, sourceVolume * 1e-5);
        // Two sums that can fail separately: cells adds up the volumes the cut reports, surfaces
        // measures the triangles of the piece meshes. A wrong report shows in the first, a missing
        // or doubled face in the second.
        double cells = 0.0, surfaces = 0.0;
        // Half sizes suffice as the limit because these shapes are centred on the origin, which is
        // also what DepthInBox assumes.
        const glm::vec3 half = c.Source->bounds.extents * glm::abs(c.Scale);
        for (const MeshFragment& piece : pieces) {
            cells += piece.Volume;
            surfaces += std::abs(EnclosedVolume(*piece.Geometry, piece.Center));
            EXPECT_GT(piece.Volume, 0.f);
            EXPECT_TRUE(piece.Geometry->Validate().empty()) << piece.Geometry->Validate();
            // Four points are the fewest that can enclose a volume.
            EXPECT_GE(piece.HullPoints.size(), 4u);
            for (const glm::vec3& v : piece.Geometry->vertices) {
                const glm::vec3 p = v + piece.Center;
                // The box test below is too weak for a ball: a corner of the box around a ball of
                // radius 0.5 lies about 0.87 from the centre, so a piece could stick out there
                // unnoticed.
                if (c.BallRadius > 0.f) {
                    EXPECT_LE(glm::length(p), c.BallRadius + 1e-4f);
                }
                EXPECT_GE(DepthInBox(p, half), -1e-4f);
            }
        }
        EXPECT_NEAR(cells, sourceVolume, sourceVolume * 0.01);
        EXPECT_NEAR(surfaces, sourceVolume, sourceVolume * 0.01) << "the pieces' surfaces must be closed";
    }
}

TEST(VoronoiShatterTest, ManyRandomCutsConserveVolume) {
    // Odd shapes and many pieces: thin slivers and near-coincident planes must neither lose volume
    // nor produce a broken mesh.
    RandomStream random(2024u);
    const std::shared_ptr<Mesh> shapes[] = {Primitives::Box(), Primitives::Sphere(0.5f, 12, 8),
                                            Primitives::Cylinder(0.5f, 2.f, 9), Primitives::Capsule()};
    for (int round = 0; round < 40; ++round) {
        // The 4 must match the number of shapes above; over 40 rounds each shape gets ten turns.
        const Mesh& source = *shapes[round % 4];
        const glm::vec3 scale(random.Range(0.05f, 4.f), random.Range(0.05f, 4.f), random.Range(0.05f, 4.f));
        // The remainder is 0 to 59, so the count runs from 1 to 60: a draw of 125 leaves 5 and
        // asks for 6 pieces. One piece, which needs no cut plane, is among the possible cases.
        const int count = 1 + static_cast<int>(random.NextUInt() % 60u);
        std::string error;
        const auto pieces = VoronoiShatter::Cut(source, scale, count, random.NextUInt(), error, 0.04f);
        ASSERT_EQ(static_cast<int>(pieces.size()), count) << "round " << round << ": " << error;
        double total = 0.0;
        for (const MeshFragment& piece : pieces) {
            total += std::abs(EnclosedVolume(*piece.Geometry, piece.Center));
            ASSERT_TRUE(piece.Geometry->Validate().empty()) << "round " << round;
            ASSERT_GE(piece.HullPoints.size(), 4u) << "round " << round;
        }
        // Volume takes the scale into account, which EnclosedVolume does not; the test above ties
        // the two to each other.
        const double whole = VoronoiShatter::Volume(source, scale);
        EXPECT_NEAR(total, whole, whole * 0.01) << "round " << round << ", " << count << " pieces";
    }
}

TEST(VoronoiShatterTest, CutFacesAloneCarryTheInteriorSlotAndFaceOutward) {
    const auto box = Primitives::Box({2.f, 2.f, 2.f});
    std::string error;
    const std::vector<MeshFragment> pieces = VoronoiShatter::Cut(*box, glm::vec3(1.f), 9, 99u, error);
    ASSERT_EQ(pieces.size(), 9u) << error;
    const int interior = VoronoiShatter::InteriorSlot(*box);
    // The box's own faces use slot 0, so the interior gets the next one.
    EXPECT_EQ(interior, 1);
    int cutTriangles = 0, skinTriangles = 0;
    for (const MeshFragment& piece : pieces) {
        const Mesh& m = *piece.Geometry;
        // The order is fixed as well: the range of the original skin comes first, the range of the
        // cut faces second.
        ASSERT_EQ(m.subMeshes.size(), 2u);
        EXPECT_EQ(m.subMeshes[0].materialSlot, 0);
        EXPECT_EQ(m.subMeshes[1].materialSlot, interior);
        for (const SubMesh& sub : m.subMeshes) {
            const bool cut = sub.materialSlot == interior;
            ForTriangles(m, sub,
                         [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, uint32_t first) {
                             const glm::vec3 cross = glm::cross(b - a, c - a);
                             // The cross product's length is twice the area. For a sliver this
                             // small its direction is mostly rounding error, so the comparison
                             // with the normal would mean nothing.
                             if (glm::length(cross) < 1e-8f) return;
                             // Same winding as the source's faces: the triangle's normal agrees with its
                             // vertex normal.
                             EXPECT_GT(glm::dot(cross, m.normals[first]), 0.f);
                             // The centroid is tested instead of the corners, because a cut face
                             // may reach the surface along its edges, where the depth is 0
                             // although the face itself runs through the inside.
                             const float depth = DepthInBox((a + b + c) / 3.f + piece.Center, glm::vec3(1.f));
                             if (cut) {
                                 ++cutTriangles;
                                 EXPECT_GT(depth, 1e-4f) << "a cut face lies inside the mesh";
                             } else {
                                 ++skinTriangles;
                                 EXPECT_NEAR(depth, 0.f, 1e-4f) << "the skin lies on the mesh's surface";
                             }
                         });
        }
    }
    // Without these two counts the test would also pass if a range were empty in every piece,
    // since the visitor would then never be called for it.
    EXPECT_GT(cutTriangles, 0);
    EXPECT_GT(skinTriangles, 0);
}

TEST(VoronoiShatterTest, ColliderCornersSitOneMarginInside) {
    // Big enough that no piece is so thin that its margin is cut down.
    const auto box = Primitives::Box({6.f, 6.f, 6.f});
    std::string error;
    const float margin = 0.04f;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const std::vector<MeshFragment> pieces =
            VoronoiShatter::Cut(*box, glm::vec3(1.f), 6, seed, error, margin);
        ASSERT_EQ(pieces.size(), 6u) << error;
        for (const MeshFragment& piece : pieces) {
            // Starts far above any possible depth, so the first corner replaces it. Depth is
            // measured to the outer box, so the cut faces between pieces are not checked here.
            float shallowest = 1e9f;
            for (const glm::vec3& corner : piece.HullPoints) {
                const float depth = DepthInBox(corner + piece.Center, glm::vec3(3.f));
                // With a margin of 0.04 no corner may lie less than 0.038 deep, and the shallowest
                // one of each piece must lie less than 0.06 deep. The upper limit presumes that
                // every piece reaches the outside of the box; a piece wholly in the interior would
                // fail it.
                EXPECT_GE(depth, margin * 0.95f);
                shallowest = std::min(shallowest, depth);
            }
            EXPECT_LT(shallowest, margin * 1.5f) << "the corners move in by the margin, not further";
        }
    }
}

TEST(VoronoiShatterTest, PiecesOfARoundedMeshKeepFewCollidingCornersAndNearlyAllTheirVolume) {
    // A pot's shards carry every corner of the arcs they were cut from; each contact test walks them.
    const auto cylinder = Primitives::Cylinder(0.5f, 2.f, 24);
    // Collected over all seeds and pieces and judged after the loop: the limits are for the
    // largest hull found, so a single piece may well have fewer than 8 corners.
    size_t most = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::string error;
        const std::vector<MeshFragment> pieces =
            VoronoiShatter::Cut(*cylinder, glm::vec3(0.7f, 0.45f, 0.7f), 8, seed, error);
        ASSERT_EQ(pieces.size(), 8u) << error;
        for (const MeshFragment& piece : pieces) {
            most = std::max(most, piece.HullPoints.size());
            // A mesh with vertices and no triangles: Volume has to work from the points alone
            // here, whereas EnclosedVolume would return 0.
            Mesh corners;
            corners.vertices = piece.HullPoints;
            EXPECT_GE(VoronoiShatter::Volume(corners), 0.8f * piece.Volume) << "seed " << seed;
            // The small factor leaves room for rounding when the hull is as large as the piece.
            EXPECT_LE(VoronoiShatter::Volume(corners), piece.Volume * 1.0001f) << "never outside the piece";
        }
    }
    // A cube has 6 faces, 12 edges and 8 corners, which makes 26 directions, and each keeps at
    // most one corner.
    EXPECT_LE(most, 26u) << "one per direction to a cube's faces, edges and corners";
    EXPECT_GE(most, 8u) << "a box-like piece keeps its corners";
}

TEST(VoronoiShatterTest, PiecesTooSmallForTheMarginReportTheSmallerOneTheyGot) {
    // 10 cm cut in eight: every piece is thinner than twice the 4 cm margin.
    const auto box = Primitives::Box({0.1f, 0.1f, 0.1f});
    const float margin = 0.04f;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::string error;
        const std::vector<MeshFragment> pieces =
            VoronoiShatter::Cut(*box, glm::vec3(1.f), 8, seed, error, margin);
        ASSERT_EQ(pieces.size(), 8u) << error;
        for (const MeshFragment& piece : pieces) {
            // Both limits matter: a margin of 0 would mean that nothing was left to pull in, and
            // the full 0.04 would claim more room than such a piece has.
            EXPECT_GT(piece.HullMargin, 0.f);
            EXPECT_LT(piece.HullMargin, margin);
            // The collider's rounded shape (corners plus HullMargin) ends inside the source.
            for (const glm::vec3& corner : piece.HullPoints)
                EXPECT_GE(DepthInBox(corner + piece.Center, glm::vec3(0.05f)), piece.HullMargin - 1e-6f);
        }
    }
    std::string error;
    for (const MeshFragment& piece :
         VoronoiShatter::Cut(*Primitives::Box({6.f, 6.f, 6.f}), glm::vec3(1.f), 6, 1u, error, margin))
        EXPECT_NEAR(piece.HullMargin, margin, margin * 0.05f) << "a piece big enough gets the whole margin";
    // A negative start value makes the check fail if the call never writes the margin it used.
    float applied = -1.f;
    VoronoiShatter::ShrunkHull(Primitives::Box({0.02f, 0.02f, 0.02f})->vertices, margin, &applied);
    // The 2 cm cube has an inner radius of 0.01, half of which is 0.005, far below the 0.04 asked
    // for.
    EXPECT_NEAR(applied, 0.005f, 1e-4f) << "half the inner radius of a 2 cm cube";
}

TEST(VoronoiShatterTest, SameSeedSameCutOtherSeedOtherCut) {
    const auto sphere = Primitives::Sphere();
    std::string error;
    const auto a = VoronoiShatter::Cut(*sphere, glm::vec3(1.f), 6, 5u, error);
    const auto b = VoronoiShatter::Cut(*sphere, glm::vec3(1.f), 6, 5u, error);
    const auto c = VoronoiShatter::Cut(*sphere, glm::vec3(1.f), 6, 6u, error);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    ASSERT_EQ(c.size(), 6u);
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, not within a tolerance: the same seed must repeat the same arithmetic
        // to the last bit.
        EXPECT_EQ(a[i].Center, b[i].Center);
        EXPECT_EQ(a[i].Geometry->vertices, b[i].Geometry->vertices);
    }
    // One differing centre is enough to show that the seed has an effect.
    EXPECT_NE(a[0].Center, c[0].Center);
}

namespace {

/// Every field a piece is built from, bit for bit.
void ExpectSamePieces(const std::vector<MeshFragment>& pA, const std::vector<MeshFragment>& pB,
                      const std::string& pWhat) {
    // A failed ASSERT leaves this helper but not the test that called it. It stands before the
    // loop because the loop indexes pB by the size of pA.
    ASSERT_EQ(pA.size(), pB.size()) << pWhat;
    for (size_t i = 0; i < pA.size(); ++i) {
        EXPECT_EQ(pA[i].Center, pB[i].Center) << pWhat;
        EXPECT_EQ(pA[i].Volume, pB[i].Volume) << pWhat;
        EXPECT_EQ(pA[i].HullPoints, pB[i].HullPoints) << pWhat;
        EXPECT_EQ(pA[i].HullMargin, pB[i].HullMargin) << pWhat;
        // The contents are compared, not the pointers, because a fresh cut builds mesh objects of
        // its own.
        const Mesh& a = *pA[i].Geometry;
        const Mesh& b = *pB[i].Geometry;
        EXPECT_EQ(a.name, b.name) << pWhat;
        EXPECT_EQ(a.vertices, b.vertices) << pWhat;
        EXPECT_EQ(a.normals, b.normals) << pWhat;
        EXPECT_EQ(a.uv, b.uv) << pWhat;
        EXPECT_EQ(a.indices, b.indices) << pWhat;
        ASSERT_EQ(a.subMeshes.size(), b.subMeshes.size()) << pWhat;
        for (size_t s = 0; s < a.subMeshes.size(); ++s) {
            EXPECT_EQ(a.subMeshes[s].indexStart, b.subMeshes[s].indexStart) << pWhat;
            EXPECT_EQ(a.subMeshes[s].indexCount, b.subMeshes[s].indexCount) << pWhat;
            EXPECT_EQ(a.subMeshes[s].materialSlot, b.subMeshes[s].materialSlot) << pWhat;
        }
    }
}

} // namespace

TEST(VoronoiShatterTest, ACachedCutEqualsAFreshOneAndAnyDifferenceMisses) {
    // The counts below are absolute, so cuts left over from earlier tests in the same process must
    // go first.
    VoronoiShatter::ClearCutCache();
    const auto sphere = Primitives::Sphere();
    const float margin = MeshCollider::DEFAULT_MARGIN;
    std::string error;
    const auto first = VoronoiShatter::CachedCut(*sphere, glm::vec3(2.f, 1.f, 1.f), 7, 11u, error, margin);
    ASSERT_EQ(VoronoiShatter::CachedCutCount(), 1);
    // A copy of the mesh (another object, same data) is answered from the cache.
    const Mesh copy = *sphere;
    const auto again = VoronoiShatter::CachedCut(copy, glm::vec3(2.f, 1.f, 1.f), 7, 11u, error, margin);
    EXPECT_EQ(VoronoiShatter::CachedCutCount(), 1);
    ASSERT_FALSE(again.empty());
    // Pointer equality: a hit hands out the very same mesh object, not an equal copy.
    EXPECT_EQ(again[0].Geometry, first[0].Geometry);
    ExpectSamePieces(again, VoronoiShatter::Cut(*sphere, glm::vec3(2.f, 1.f, 1.f), 7, 11u, error, margin),
                     "cached against fresh");

    // Each difference in what the cut depends on makes a new cut, equal to a fresh one.
    Mesh moved = *sphere;
    // One vertex in the middle of the array moves while all sizes stay the same, so a key made
    // from counts, or from the first and last vertices, would wrongly hit.
    moved.vertices[moved.vertices.size() / 2 + 1] *= 1.1f;
    Mesh renamed = *sphere;
    // Neither the name nor the uv below alters the shape, yet each must lead to an entry of its
    // own.
    renamed.name = "other";
    Mesh recoloured = *sphere;
    recoloured.uv[3].x += 0.5f;
    struct Case {
        const char* Name;
        const Mesh* Source;
        glm::vec3 Scale;
        int Count;
        uint32_t Seed;
        float Margin;
    };
    // Each row changes one input of the first call and keeps the others. The scale row holds the
    // same three factors in another order, so a key built from their product or sum would not tell
    // them apart.
    const Case cases[] = {
        {"a vertex moved", &moved, {2.f, 1.f, 1.f}, 7, 11u, margin},
        {"another name", &renamed, {2.f, 1.f, 1.f}, 7, 11u, margin},
        {"another uv", &recoloured, {2.f, 1.f, 1.f}, 7, 11u, margin},
        {"another scale", sphere.get(), {1.f, 2.f, 1.f}, 7, 11u, margin},
        {"another count", sphere.get(), {2.f, 1.f, 1.f}, 8, 11u, margin},
        {"another seed", sphere.get(), {2.f, 1.f, 1.f}, 7, 12u, margin},
        {"another margin", sphere.get(), {2.f, 1.f, 1.f}, 7, 11u, 0.f},
    };
    // The first cut is already counted. Each of the seven rows must add exactly one entry, which
    // takes the count to 8.
    int expected = 1;
    for (const Case& c : cases) {
        const auto cached = VoronoiShatter::CachedCut(*c.Source, c.Scale, c.Count, c.Seed, error, c.Margin);
        EXPECT_EQ(VoronoiShatter::CachedCutCount(), ++expected) << c.Name;
        ExpectSamePieces(cached, VoronoiShatter::Cut(*c.Source, c.Scale, c.Count, c.Seed, error, c.Margin),
                         c.Name);
    }
    // A refused mesh is refused again, with its reason, from the cache.
    const auto flat = Primitives::Quad();
    std::string refusal;
    EXPECT_TRUE(VoronoiShatter::CachedCut(*flat, glm::vec3(1.f), 4, 1u, refusal).empty());
    // A string of its own, so the second reason cannot be a leftover of the first call.
    std::string again2;
    EXPECT_TRUE(VoronoiShatter::CachedCut(*flat, glm::vec3(1.f), 4, 1u, again2).empty());
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(again2, refusal);

    // The cuts go with the content cache.
    Resources::ClearCache();
    EXPECT_EQ(VoronoiShatter::CachedCutCount(), 0);
}

TEST(VoronoiShatterTest, MeshesWithoutVolumeAreRefused) {
    auto broken = Primitives::Box();
    // Far beyond the box's vertex count, so the cut has to check indices before it uses them to
    // read a vertex.
    broken->indices[4] = 9999;
    auto nan = Primitives::Box();
    // Comparisons with NaN are false, so a check of the form "volume is below a limit" would let
    // this mesh through.
    nan->vertices[2].x = std::nanf("");
    const CutCase cases[] = {
        {"flat quad", Primitives::Quad(), glm::vec3(1.f), 4},
        {"flattened by scale", Primitives::Box(), glm::vec3(1.f, 0.f, 1.f), 4},
        {"index out of range", broken, glm::vec3(1.f), 4},
        {"not a number", nan, glm::vec3(1.f), 4},
        {"no vertices", std::make_shared<Mesh>(), glm::vec3(1.f), 4},
    };
    for (const CutCase& c : cases) {
        std::string error;
        // A refusal has two halves: no pieces, and a reason in error. The string is new for each
        // row, so a reason cannot carry over.
        EXPECT_TRUE(VoronoiShatter::Cut(*c.Source, c.Scale, c.Count, 1u, error).empty()) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

// Supplies a breakable object whose mesh sits on a child that is offset, turned and unevenly
// scaled under its parent, so that a mistake in placing the pieces or in baking the scale becomes
// visible.
class MeshShatterTest : public FxTest {
protected:
    // Returns the child that carries the mesh, not the crate above it. pSurface may be null.
    GameObject* MakeBreakable(const std::shared_ptr<Material>& pSurface) {
        GameObject* piece = GameObject::Create("Crate");
        piece->transform()->SetPosition({4.f, 1.f, 0.f});
        GameObject* go = GameObject::Create("CrateMesh");
        go->SetLayer(5);
        go->transform()->SetParent(piece->transform(), false);
        go->transform()->SetLocalPosition({0.f, 0.5f, 0.f});
        go->transform()->SetLocalRotation(Transform::EulerToQuat({0.f, 30.f, 0.f}));
        go->transform()->SetLocalScale({2.f, 1.f, 1.f});
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(pSurface);
        // Created after the mesh object, so it follows it in the crate's child list; a fragment
        // root appended at the end would land behind it and be noticed.
        GameObject::Create("Sibling")->transform()->SetParent(piece->transform(), false);
        return go;
    }
};

TEST_F(MeshShatterTest, FragmentReplacesTheMeshByPiecesUnderARoot) {
    auto wood = std::make_shared<Material>();
    auto inside = std::make_shared<Material>();
    GameObject* whole = MakeBreakable(wood);
    auto* shatter = whole->AddComponent<MeshShatter>();
    shatter->FragmentCount = 12;
    shatter->InteriorMaterial = inside;
    // Taken before the cut as the reference for where the whole stood.
    const glm::mat4 before = whole->transform()->localToWorldMatrix();
    ASSERT_TRUE(shatter->Fragment());

    // The whole is switched off, not destroyed, so its transform can still be read below.
    EXPECT_FALSE(whole->activeSelf());
    GameObject* root = shatter->fragmentRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->activeInHierarchy());
    Transform* piece = whole->transform()->parent();
    EXPECT_EQ(root->transform()->parent(), piece);
    EXPECT_EQ(root->transform()->GetSiblingIndex(), whole->transform()->GetSiblingIndex() + 1);
    // The scale (2, 1, 1) moves into the pieces' vertices, so the root must not apply it a second
    // time.
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(1.f));
    EXPECT_EQ(root->GetComponent<MeshRenderer>(), nullptr) << "the root is a mesh root, not a mesh";
    ASSERT_EQ(root->transform()->childCount(), 12);

    double volume = 0.0;
    for (int i = 0; i < 12; ++i) {
        GameObject* fragment = root->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(fragment->layer(), 5);
        auto* filter = fragment->GetComponent<MeshFilter>();
        auto* renderer = fragment->GetComponent<MeshRenderer>();
        auto* collider = fragment->GetComponent<MeshCollider>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->convex());
        EXPECT_EQ(fragment->GetComponent<Rigidbody>(), nullptr) << "bodies wait for RigidDemolition";
        ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
        EXPECT_EQ(renderer->sharedMaterials()[0], wood);
        EXPECT_EQ(renderer->sharedMaterials()[1], inside);
        // No offset is needed: the pieces are closed, so their position does not affect the sum.
        // The unit box scaled by (2, 1, 1) makes a total of 2.
        volume += std::abs(EnclosedVolume(*filter->sharedMesh()));
        // Every piece sits where its part of the whole stood.
        const glm::mat4 world = fragment->transform()->localToWorldMatrix();
        for (const glm::vec3& v : filter->sharedMesh()->vertices) {
            // Takes the vertex from the piece's space to the world and back into the space of the
            // uncut mesh, where the box has half sizes of 0.5. The inverse also undoes the scale:
            // a point 1 along the stretched x axis comes back as 0.5.
            const glm::vec3 local = glm::vec3(glm::inverse(before) * world * glm::vec4(v, 1.f));
            EXPECT_GE(DepthInBox(local, glm::vec3(0.5f)), -1e-4f);
        }
    }
    EXPECT_NEAR(volume, 2.0, 0.02) << "the scale is baked into the pieces";
    EXPECT_FALSE(shatter->Fragment()) << "a mesh is cut once";
    // The switched-off mesh, the fragment root and the sibling; the refused second call has added
    // nothing.
    EXPECT_EQ(piece->childCount(), 3);
}

TEST_F(MeshShatterTest, IdenticalBreakablesShareOneCutAndAnEditedPieceStaysItsOwn) {
    VoronoiShatter::ClearCutCache();
    auto wood = std::make_shared<Material>();
    MeshShatter* shatters[2] = {};
    // A reference to the pointer, so that each pass fills its slot of the array.
    for (MeshShatter*& shatter : shatters) {
        shatter = MakeBreakable(wood)->AddComponent<MeshShatter>();
        shatter->FragmentCount = 5;
        // The same explicit seed for both, since the seed is part of what the cache compares.
        shatter->Seed = 77u;
        ASSERT_TRUE(shatter->Fragment());
    }
    EXPECT_EQ(VoronoiShatter::CachedCutCount(), 1);
    Transform* first = shatters[0]->fragmentRoot()->transform();
    Transform* second = shatters[1]->fragmentRoot()->transform();
    ASSERT_EQ(second->childCount(), 5);
    auto* a = first->GetChild(0)->gameObject()->GetComponent<MeshFilter>();
    auto* b = second->GetChild(0)->gameObject()->GetComponent<MeshFilter>();
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
    EXPECT_EQ(first->GetChild(0)->localPosition(), second->GetChild(0)->localPosition());
    // A copy by value taken before the edit; a reference would follow the change and hide it.
    const std::vector<glm::vec3> shared = b->sharedMesh()->vertices;
    // mesh() gives this filter a mesh of its own before the write, while sharedMesh() still
    // returned the object both pieces used. Writing through the shared one would change the other
    // piece and the cached cut.
    a->mesh()->vertices[0] += glm::vec3(1.f);
    EXPECT_NE(a->sharedMesh(), b->sharedMesh());
    EXPECT_EQ(b->sharedMesh()->vertices, shared) << "an edit reaches neither the other piece nor the cache";
}

TEST_F(MeshShatterTest, TheRunSeedFixesTheCut) {
    // Restarts with the given seed, cuts a new object whose Seed is left alone, and returns copies
    // of the piece positions. As every call restarts, the two calls in one comparison may run in
    // either order.
    auto centres = [this](uint32_t pSeed) {
        Restart(pSeed);
        GameObject* whole = MakeBreakable(nullptr);
        auto* shatter = whole->AddComponent<MeshShatter>();
        shatter->FragmentCount = 4;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // one.
        EXPECT_TRUE(shatter->Fragment());
        std::vector<glm::vec3> out;
        for (int i = 0; i < shatter->fragmentRoot()->transform()->childCount(); ++i)
            out.push_back(shatter->fragmentRoot()->transform()->GetChild(i)->localPosition());
        return out;
    };
    EXPECT_EQ(centres(21), centres(21));
    EXPECT_NE(centres(21), centres(22));
}

TEST_F(MeshShatterTest, NothingToCutLeavesTheObjectAsItWas) {
    // Two ways to have nothing to cut: this object has no mesh filter, the one below has a mesh
    // without volume. In both cases the object must stay active.
    GameObject* bare = GameObject::Create("Bare");
    auto* shatter = bare->AddComponent<MeshShatter>();
    EXPECT_FALSE(shatter->Fragment());
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_EQ(shatter->fragmentRoot(), nullptr);

    GameObject* flat = GameObject::Create("Flat");
    flat->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Quad());
    auto* flatShatter = flat->AddComponent<MeshShatter>();
    EXPECT_FALSE(flatShatter->Fragment());
    EXPECT_TRUE(flat->activeSelf());
    EXPECT_FALSE(flatShatter->fragmented());
}

// A cube of edge length Size in metres, to be cut into Count pieces.
struct RestCase {
    const char* Name;
    float Size;
    int Count;
};

// Pieces cut from a box on the floor, each given a body where it was cut, without gravity (a heap of
// slanted pieces may topple under it): touching but not overlapping, nothing pushes them, so they
// stay where they were cut and go to sleep. A collider rounded out further than its hull was pulled
// in overlaps its neighbours, and the pieces burst apart.
TEST_F(MeshShatterTest, SmallFragmentsRestWhereTheyWereCut) {
    const RestCase cases[] = {
        {"6 cm in six", 0.06f, 6},
        {"12 cm in eight", 0.12f, 8},
        {"30 cm in twelve", 0.3f, 12},
    };
    for (const RestCase& c : cases) {
        // Each row gets a run of its own, so pieces and bodies of the previous one cannot disturb
        // it.
        Restart(11);
        GameObject* floor = GameObject::Create("Floor");
        // A box 1 high centred at -0.5 has its top at y = 0. The cube is raised by half its size,
        // 0.03 for the 6 cm one, so that it just touches the floor.
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({10.f, 1.f, 10.f});
        GameObject* whole = GameObject::Create("Pebble");
        whole->transform()->SetPosition({0.f, c.Size * 0.5f, 0.f});
        whole->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box({c.Size, c.Size, c.Size}));
        auto* shatter = whole->AddComponent<MeshShatter>();
        shatter->FragmentCount = c.Count;
        shatter->Seed = 5;
        // Lets a small piece's collider take the smaller margin its hull was really pulled in by,
        // so that neighbours touch without overlapping.
        shatter->FitColliderMargins = true;
        ASSERT_TRUE(shatter->Fragment()) << c.Name;
        // Read before any body exists, so that these are the positions of the cut itself.
        const std::vector<glm::vec3> before = ChildPositions(shatter->fragmentRoot());
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < shatter->fragmentRoot()->transform()->childCount(); ++i) {
            GameObject* piece = shatter->fragmentRoot()->transform()->GetChild(i)->gameObject();
            const auto* collider = piece->GetComponent<MeshCollider>();
            ASSERT_NE(collider, nullptr) << c.Name;
            EXPECT_LE(collider->margin(), MeshCollider::DEFAULT_MARGIN) << c.Name;
            auto* body = piece->AddComponent<Rigidbody>();
            body->SetMass(0.05f);
            body->SetUseGravity(false);
            bodies.push_back(body);
        }
        Frames(180);
        const std::vector<glm::vec3> after = ChildPositions(shatter->fragmentRoot());
        ASSERT_EQ(after.size(), before.size()) << c.Name;
        float moved = 0.f;
        for (size_t i = 0; i < before.size(); ++i)
            moved = std::max(moved, glm::length(after[i] - before[i]));
        // The limit grows with the cube: 2 percent of 6 cm is 1.2 mm, of 30 cm it is 6 mm. The
        // piece that moved furthest decides.
        EXPECT_LT(moved, c.Size * 0.02f) << c.Name << ": the pieces pushed each other apart";
        // Checked apart from the distance, since a piece can tremble in place within the limit and
        // still never fall asleep.
        int awake = 0;
        for (const Rigidbody* body : bodies)
            awake += body->IsSleeping() ? 0 : 1;
        EXPECT_EQ(awake, 0) << c.Name << ": the pieces keep jittering";
    }
}

} // namespace
} // namespace rk::test
