#include "platform/fx/VoronoiShatter.h"

#include "platform/assets/Resources.h"
#include "platform/fx/RandomStream.h"

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <span>
#include <type_traits>

namespace rk {

namespace {

// The cutting runs in double precision: a cell is clipped by up to a hundred planes, and single
// precision lost up to a percent of volume at the thin corners in tests with many cells.
using DVec = glm::dvec3;

/// A half-space: the points x with dot(Normal, x) <= Offset.
struct Plane {
    DVec Normal{0.0};
    double Offset = 0.0;
    double Distance(const DVec& pPoint) const { return glm::dot(Normal, pPoint) - Offset; }
};

/// A face of a convex cell, counter-clockwise about its outward normal.
struct Face {
    std::vector<DVec> Points;
    DVec Normal{0.0};
    bool Interior = false;
};

/// A vertex of the source's surface with everything that is interpolated along a cut.
struct SurfacePoint {
    DVec Position{0.0};
    glm::vec3 Normal{0.f};
    glm::vec2 Uv{0.f};
    Color Tint;
};

SurfacePoint Lerp(const SurfacePoint& pA, const SurfacePoint& pB, double pT) {
    const auto t = static_cast<float>(pT);
    SurfacePoint out;
    out.Position = pA.Position + (pB.Position - pA.Position) * pT;
    out.Normal = pA.Normal + (pB.Normal - pA.Normal) * t;
    const float len = glm::length(out.Normal);
    if (len > 1e-12f) out.Normal /= len;
    out.Uv = pA.Uv + (pB.Uv - pA.Uv) * t;
    out.Tint = {pA.Tint.r + (pB.Tint.r - pA.Tint.r) * t, pA.Tint.g + (pB.Tint.g - pA.Tint.g) * t,
                pA.Tint.b + (pB.Tint.b - pA.Tint.b) * t, pA.Tint.a + (pB.Tint.a - pA.Tint.a) * t};
    return out;
}

DVec NewellNormal(const std::vector<DVec>& pPoints) {
    DVec n(0.0);
    for (size_t i = 0; i < pPoints.size(); ++i) {
        const DVec& a = pPoints[i];
        const DVec& b = pPoints[(i + 1) % pPoints.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

/// Volume and centroid of a closed cell whose faces wind counter-clockwise about outward normals.
void CellMass(const std::vector<Face>& pFaces, double& pVolume, DVec& pCentroid) {
    pVolume = 0.0;
    DVec moment(0.0);
    for (const Face& f : pFaces) {
        for (size_t i = 1; i + 1 < f.Points.size(); ++i) {
            const DVec& a = f.Points[0];
            const DVec& b = f.Points[i];
            const DVec& c = f.Points[i + 1];
            const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
            pVolume += v;
            moment += v * (a + b + c) / 4.0;
        }
    }
    pCentroid = std::abs(pVolume) > 0.0 ? moment / pVolume : DVec(0.0);
}

/// The convex hull of points as a closed cell; false when the points span no volume.
bool BuildHull(const std::vector<DVec>& pPoints, std::vector<Face>& pFaces, double pEpsilon) {
    pFaces.clear();
    if (pPoints.size() < 4) return false;
    btConvexHullComputer hull;
    hull.compute(&pPoints[0].x, static_cast<int>(sizeof(DVec)), static_cast<int>(pPoints.size()), 0.0, 0.0);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) return false;
    // The hull's corners are read back from the input: the computer works on a snapped integer grid
    // and its own coordinates came out up to a few parts in ten thousand off, enough to leave the
    // mesh's real surface outside every cell.
    std::vector<DVec> corners;
    corners.reserve(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const int original = i < hull.original_vertex_index.size() ? hull.original_vertex_index[i] : -1;
        const btVector3& v = hull.vertices[i];
        corners.push_back(original >= 0 && original < static_cast<int>(pPoints.size())
                              ? pPoints[static_cast<size_t>(original)]
                              : DVec(v.x(), v.y(), v.z()));
    }
    DVec middle(0.0);
    for (const DVec& c : corners)
        middle += c;
    middle /= static_cast<double>(corners.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        Face face;
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        do {
            face.Points.push_back(corners[static_cast<size_t>(e->getSourceVertex())]);
            e = e->getNextEdgeOfFace();
        } while (e != first && face.Points.size() <= static_cast<size_t>(hull.edges.size()));
        if (face.Points.size() < 3) continue;
        DVec n = NewellNormal(face.Points);
        const double len = glm::length(n);
        if (len <= pEpsilon * pEpsilon) continue;
        n /= len;
        if (glm::dot(n, face.Points[0] - middle) < 0.0) {
            std::reverse(face.Points.begin(), face.Points.end());
            n = -n;
        }
        face.Normal = n;
        pFaces.push_back(std::move(face));
    }
    double volume = 0.0;
    DVec centroid;
    CellMass(pFaces, volume, centroid);
    return pFaces.size() >= 4 && volume > pEpsilon * pEpsilon * pEpsilon;
}

/// Cuts a closed convex cell by a half-space and closes the cut with an interior face. Returns false
/// when the plane misses the cell (nothing changed); an empty cell is left when it lies outside.
bool ClipCell(std::vector<Face>& pFaces, const Plane& pPlane, double pEpsilon, std::vector<DVec>& pCap,
              std::vector<double>& pDistances) {
    // Each point's distance once: the clip below reads every one twice, as the start and the end of
    // an edge.
    pDistances.clear();
    double most = -1e300, least = 1e300;
    for (const Face& f : pFaces)
        for (const DVec& p : f.Points) {
            const double d = pPlane.Distance(p);
            pDistances.push_back(d);
            most = std::max(most, d);
            least = std::min(least, d);
        }
    if (most <= pEpsilon) return false;
    if (least >= -pEpsilon) {
        pFaces.clear();
        return true;
    }
    pCap.clear();
    auto addCap = [&](const DVec& p) {
        // Most cap points lie far apart along some axis: that cheap test spares the square root.
        const double far = 2.0 * pEpsilon;
        for (const DVec& q : pCap) {
            const DVec d = q - p;
            if (std::abs(d.x) > far || std::abs(d.y) > far || std::abs(d.z) > far) continue;
            if (glm::length(d) <= pEpsilon) return;
        }
        pCap.push_back(p);
    };
    std::vector<DVec> kept;
    size_t live = 0;
    size_t first = 0;
    for (size_t fi = 0; fi < pFaces.size(); ++fi) {
        Face& f = pFaces[fi];
        const size_t n = f.Points.size();
        const double* distance = pDistances.data() + first;
        first += n;
        // A face wholly inside the plane stays as it is; one wholly outside goes.
        const auto [low, high] = std::minmax_element(distance, distance + n);
        if (*high < -pEpsilon) {
            if (live != fi) pFaces[live] = std::move(f);
            ++live;
            continue;
        }
        if (*low > pEpsilon) continue;
        kept.clear();
        for (size_t k = 0; k < n; ++k) {
            const DVec& a = f.Points[k];
            const DVec& b = f.Points[(k + 1) % n];
            const double da = distance[k], db = distance[(k + 1) % n];
            if (da <= pEpsilon) {
                kept.push_back(a);
                if (da >= -pEpsilon) addCap(a);
            }
            if ((da < -pEpsilon && db > pEpsilon) || (da > pEpsilon && db < -pEpsilon)) {
                const DVec x = a + (b - a) * (da / (da - db));
                kept.push_back(x);
                addCap(x);
            }
        }
        if (kept.size() < 3) continue;
        // Compacted in place: erasing from the middle made a cut quadratic in the faces of a fine hull.
        f.Points.swap(kept);
        if (live != fi) pFaces[live] = std::move(f);
        ++live;
    }
    pFaces.resize(live);
    if (pCap.size() >= 3) {
        DVec centre(0.0);
        for (const DVec& p : pCap)
            centre += p;
        centre /= static_cast<double>(pCap.size());
        const DVec axis = std::abs(pPlane.Normal.x) < 0.9 ? DVec(1, 0, 0) : DVec(0, 1, 0);
        const DVec t1 = glm::normalize(glm::cross(axis, pPlane.Normal));
        const DVec t2 = glm::cross(pPlane.Normal, t1);
        // Angles once per point: computing them inside the comparison cost a tenth of a cut.
        std::vector<std::pair<double, DVec>> around;
        around.reserve(pCap.size());
        for (const DVec& p : pCap)
            around.emplace_back(std::atan2(glm::dot(p - centre, t2), glm::dot(p - centre, t1)), p);
        std::sort(around.begin(), around.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < around.size(); ++k)
            pCap[k] = around[k].second;
        Face cap;
        cap.Points = pCap;
        cap.Normal = pPlane.Normal;
        cap.Interior = true;
        pFaces.push_back(std::move(cap));
    }
    return true;
}

/// A face's normal and a point on it.
struct FacePlane {
    DVec Normal{0.0};
    DVec Point{0.0};
};

/// The corners of a cell with every face moved pMargin inwards (at most half the distance
/// from its centroid to its nearest face), each corner once, relative to the centroid. Each corner
/// moves to where three of its faces meet once moved; re-clipping the cell by every moved face was
/// exact at corners of more than three faces, but cost three times the cut itself on a fine mesh.
std::vector<glm::vec3> ShrunkCorners(const std::vector<Face>& pCell, const DVec& pCentroid, double pMargin,
                                     double pSize, float& pApplied) {
    double inner = 1e300;
    for (const Face& f : pCell)
        inner = std::min(inner, glm::dot(f.Normal, f.Points[0] - pCentroid));
    // Bullet rounds the collider out by the full margin again: a piece shrunk by less sticks out of
    // its own surface into its neighbours, and a heap of such pieces keeps pushing itself apart and
    // never sleeps. Half the inner radius still leaves every cell a body.
    const double margin = std::min(pMargin, 0.5 * std::max(inner, 0.0));
    const double same = 1e-7 * pSize;
    // The faces' planes side by side: the checks below visit every face once per corner, and
    // reaching each face's first point through its own list was most of their cost.
    std::vector<FacePlane> planes;
    planes.reserve(pCell.size());
    for (const Face& f : pCell)
        planes.push_back({f.Normal, f.Points[0]});
    // Faces list their corners separately; the same corner, cut from two faces, differs in the
    // last bits. Sorted along x, equal corners sit together and merge in one sweep.
    std::vector<std::pair<DVec, const Face*>> listed;
    for (const Face& f : pCell)
        for (const DVec& p : f.Points)
            listed.emplace_back(p, &f);
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    // Each corner's faces one after another in one list (corner k's from touchingStart[k]): a list
    // per corner cost an allocation each.
    std::vector<DVec> corners;
    std::vector<const Face*> touching;
    std::vector<size_t> touchingStart;
    std::vector<bool> merged(listed.size(), false);
    for (size_t a = 0; a < listed.size(); ++a) {
        if (merged[a]) continue;
        corners.push_back(listed[a].first);
        touchingStart.push_back(touching.size());
        touching.push_back(listed[a].second);
        for (size_t b = a + 1; b < listed.size() && listed[b].first.x - listed[a].first.x <= same; ++b) {
            if (merged[b] || glm::length(listed[b].first - listed[a].first) > same) continue;
            merged[b] = true;
            const auto own = touching.begin() + static_cast<std::ptrdiff_t>(touchingStart.back());
            if (std::find(own, touching.end(), listed[b].second) == touching.end())
                touching.push_back(listed[b].second);
        }
    }
    touchingStart.push_back(touching.size());
    std::vector<glm::vec3> out;
    out.reserve(corners.size());
    for (size_t k = 0; k < corners.size(); ++k) {
        DVec moved = corners[k];
        const std::span<const Face* const> faces(touching.data() + touchingStart[k],
                                                 touchingStart[k + 1] - touchingStart[k]);
        if (margin > 0.0 && faces.size() >= 3) {
            // The three most independent faces: the first, the one most unlike it, then the one
            // that spans the most volume with both.
            const DVec n1 = faces[0]->Normal;
            DVec n2 = faces[1]->Normal;
            for (const Face* f : faces)
                if (std::abs(glm::dot(n1, f->Normal)) < std::abs(glm::dot(n1, n2))) n2 = f->Normal;
            DVec n3 = faces[2]->Normal;
            double det = glm::dot(n1, glm::cross(n2, n3));
            for (const Face* f : faces) {
                const double d = glm::dot(n1, glm::cross(n2, f->Normal));
                if (std::abs(d) > std::abs(det)) {
                    det = d;
                    n3 = f->Normal;
                }
            }
            DVec step = glm::normalize(pCentroid - corners[k]) * margin;
            if (std::abs(det) > 1e-6) {
                // m with dot(ni, m) = 1 for all three: each face moves by exactly the margin.
                const DVec m = (glm::cross(n2, n3) + glm::cross(n3, n1) + glm::cross(n1, n2)) / det;
                step = -m * margin;
                // A needle-sharp corner would move far; eight margins is plenty for the collider.
                const double len = glm::length(step);
                if (len > 8.0 * margin) step *= 8.0 * margin / len;
            }
            moved += step;
            // Where more than three faces meet, the three chosen may leave the point outside another
            // moved face: cyclic projections onto the violated ones bring it inside them all.
            for (int pass = 0; pass < 16; ++pass) {
                bool inside = true;
                for (const FacePlane& f : planes) {
                    const double over = glm::dot(f.Normal, moved - f.Point) + margin;
                    if (over > 1e-3 * margin) {
                        moved -= f.Normal * over;
                        inside = false;
                    }
                }
                if (inside) break;
            }
        }
        out.emplace_back(moved - pCentroid);
    }
    // The margin the collider may add back: how far inside every face the nearest corner came, which
    // is the margin itself unless a sharp corner could not move all of it.
    double applied = margin > 0.0 ? margin : 0.0;
    for (const glm::vec3& corner : out) {
        const DVec at = DVec(corner) + pCentroid;
        for (const FacePlane& f : planes)
            applied = std::min(applied, glm::dot(f.Normal, f.Point - at));
    }
    pApplied = static_cast<float>(std::max(applied, 0.0));
    return out;
}

/// A piece's collider with more corners than this keeps only its outermost ones (at most 26). Pieces
/// cut from a rounded mesh carry every corner of its arcs (up to fifty), and each contact test of a
/// convex hull walks all its corners.
constexpr size_t MAX_HULL_CORNERS = 16;
/// The share of a piece's hull volume its fewer corners must keep, or it keeps them all.
constexpr double KEPT_HULL_VOLUME = 0.8;

/// Of a piece's collider corners, the outermost along the 26 directions to a cube's faces, edges and
/// corners: the hull they span stays inside the piece and close to it, and a curved side becomes a
/// few flat facets. Unchanged when they are few already, or when the hull of the fewer would keep less
/// than KEPT_HULL_VOLUME of pHullVolume, the volume of the hull of them all.
std::vector<glm::vec3> FewerCorners(std::vector<glm::vec3> pCorners, double pHullVolume, double pEpsilon) {
    if (pCorners.size() <= MAX_HULL_CORNERS) return pCorners;
    std::vector<glm::vec3> kept;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const glm::vec3 direction(static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(z));
                const auto best = std::max_element(pCorners.begin(), pCorners.end(),
                                                   [&](const glm::vec3& a, const glm::vec3& b) {
                                                       return glm::dot(a, direction) < glm::dot(b, direction);
                                                   });
                if (std::find(kept.begin(), kept.end(), *best) == kept.end()) kept.push_back(*best);
            }
    if (kept.size() >= pCorners.size()) return pCorners;
    std::vector<Face> faces;
    if (!BuildHull(std::vector<DVec>(kept.begin(), kept.end()), faces, pEpsilon)) return pCorners;
    double volume = 0.0;
    DVec centroid;
    CellMass(faces, volume, centroid);
    return volume >= KEPT_HULL_VOLUME * pHullVolume ? kept : pCorners;
}

/// Clips a surface polygon to one half-space (Sutherland-Hodgman), interpolating its attributes.
void ClipSurface(const std::vector<SurfacePoint>& pIn, const Plane& pPlane, double pEpsilon,
                 std::vector<SurfacePoint>& pOut) {
    pOut.clear();
    const size_t n = pIn.size();
    for (size_t k = 0; k < n; ++k) {
        const SurfacePoint& a = pIn[k];
        const SurfacePoint& b = pIn[(k + 1) % n];
        const double da = pPlane.Distance(a.Position), db = pPlane.Distance(b.Position);
        if (da <= pEpsilon) pOut.push_back(a);
        if ((da < -pEpsilon && db > pEpsilon) || (da > pEpsilon && db < -pEpsilon))
            pOut.push_back(Lerp(a, b, da / (da - db)));
    }
}

/// Builds the render mesh of one piece while the cells are cut.
class FragmentBuilder {
public:
    FragmentBuilder(const Mesh& pSource, bool pOutwardIsCross)
        : mSource(pSource), mOutwardIsCross(pOutwardIsCross) {
        mMesh = std::make_shared<Mesh>();
        mMesh->name = pSource.name.empty() ? std::string("fragment") : pSource.name + " fragment";
    }

    /// A triangle of the source surface, its points in source winding.
    void AddSurface(const std::vector<SurfacePoint>& pPolygon, std::vector<uint32_t>& pIndices) {
        const uint32_t base = static_cast<uint32_t>(mMesh->vertices.size());
        for (const SurfacePoint& p : pPolygon)
            AddVertex(p);
        for (uint32_t i = 1; i + 1 < pPolygon.size(); ++i)
            pIndices.insert(pIndices.end(), {base, base + i, base + i + 1});
    }

    /// A cut face, counter-clockwise about its outward normal.
    void AddCap(const Face& pFace, std::vector<uint32_t>& pIndices) {
        const uint32_t base = static_cast<uint32_t>(mMesh->vertices.size());
        const DVec axis = std::abs(pFace.Normal.x) < 0.9 ? DVec(1, 0, 0) : DVec(0, 1, 0);
        const DVec t1 = glm::normalize(glm::cross(axis, pFace.Normal));
        const DVec t2 = glm::cross(pFace.Normal, t1);
        for (const DVec& p : pFace.Points) {
            SurfacePoint v;
            v.Position = p;
            v.Normal = glm::vec3(pFace.Normal);
            // Planar texture coordinates in metres, so an interior texture tiles at one scale on every cut.
            v.Uv = glm::vec2(static_cast<float>(glm::dot(p, t1)), static_cast<float>(glm::dot(p, t2)));
            AddVertex(v);
        }
        for (uint32_t i = 1; i + 1 < pFace.Points.size(); ++i) {
            if (mOutwardIsCross)
                pIndices.insert(pIndices.end(), {base, base + i, base + i + 1});
            else
                pIndices.insert(pIndices.end(), {base, base + i + 1, base + i});
        }
    }

    /// Moves the vertices to be relative to pCenter and puts the sub-meshes in order.
    std::shared_ptr<Mesh> Finish(const DVec& pCenter, const std::vector<std::vector<uint32_t>>& pSubMeshes,
                                 const std::vector<int>& pSlots) {
        for (glm::vec3& v : mMesh->vertices)
            v = glm::vec3(DVec(v) - pCenter);
        for (size_t s = 0; s < pSubMeshes.size(); ++s) {
            SubMesh sub;
            sub.indexStart = static_cast<uint32_t>(mMesh->indices.size());
            sub.indexCount = static_cast<uint32_t>(pSubMeshes[s].size());
            sub.materialSlot = pSlots[s];
            mMesh->indices.insert(mMesh->indices.end(), pSubMeshes[s].begin(), pSubMeshes[s].end());
            mMesh->subMeshes.push_back(sub);
        }
        mMesh->RecalculateBounds();
        return mMesh;
    }

private:
    void AddVertex(const SurfacePoint& pPoint) {
        mMesh->vertices.emplace_back(pPoint.Position);
        mMesh->normals.push_back(pPoint.Normal);
        if (!mSource.uv.empty()) mMesh->uv.push_back(pPoint.Uv);
        if (!mSource.colors.empty()) mMesh->colors.push_back(pPoint.Tint);
    }

    const Mesh& mSource;
    bool mOutwardIsCross;
    std::shared_ptr<Mesh> mMesh;
};

std::vector<DVec> ScaledPositions(const Mesh& pMesh, const glm::vec3& pScale) {
    std::vector<DVec> out;
    out.reserve(pMesh.vertices.size());
    for (const glm::vec3& v : pMesh.vertices)
        out.emplace_back(DVec(v) * DVec(pScale));
    return out;
}

double Diagonal(const std::vector<DVec>& pPoints) {
    DVec lo(1e300), hi(-1e300);
    for (const DVec& p : pPoints) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return pPoints.empty() ? 0.0 : glm::length(hi - lo);
}

/// The source's triangle ranges; a mesh built in code without any is drawn as one range of slot 0.
std::vector<SubMesh> Ranges(const Mesh& pSource) {
    if (!pSource.subMeshes.empty() || pSource.indices.empty()) return pSource.subMeshes;
    SubMesh all;
    all.indexCount = static_cast<uint32_t>(pSource.indices.size());
    return {all};
}
/// What a cut depends on: the source's data (bit for bit) and the settings. Kept as a copy, so that
/// a mesh changed in place or freed and replaced at the same address never finds a stale cut.
struct CutKey {
    std::string Name;
    std::vector<glm::vec3> Vertices, Normals;
    std::vector<glm::vec2> Uv;
    std::vector<Color> Colors;
    std::vector<uint32_t> Indices;
    std::vector<glm::ivec3> Ranges;
    glm::vec3 Scale{1.f};
    int Count = 0;
    uint32_t Seed = 0;
    float HullMargin = 0.f;
    uint64_t Hash = 0;
};

template <typename T>
bool SameBits(const std::vector<T>& pA, const std::vector<T>& pB) {
    static_assert(std::is_trivially_copyable_v<T>);
    return pA.size() == pB.size() &&
           (pA.empty() || std::memcmp(pA.data(), pB.data(), pA.size() * sizeof(T)) == 0);
}

template <typename T>
bool SameBits(const T& pA, const T& pB) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&pA, &pB, sizeof(T)) == 0;
}

void Mix(uint64_t& pHash, uint64_t pValue) {
    pHash ^= pValue + 0x9e3779b97f4a7c15ull + (pHash << 6) + (pHash >> 2);
}

template <typename T>
void MixBits(uint64_t& pHash, const T& pValue) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &pValue, sizeof(T));
    for (unsigned char b : bytes)
        Mix(pHash, b);
}

/// The settings and a sample of the data: enough to tell most meshes apart before comparing them whole.
uint64_t KeyHash(const Mesh& pSource, const glm::vec3& pScale, int pCount, uint32_t pSeed,
                 float pHullMargin) {
    uint64_t hash = std::hash<std::string>{}(pSource.name);
    Mix(hash, pSource.vertices.size());
    Mix(hash, pSource.indices.size());
    Mix(hash, pSource.subMeshes.size());
    MixBits(hash, pScale);
    Mix(hash, static_cast<uint64_t>(pCount));
    Mix(hash, pSeed);
    MixBits(hash, pHullMargin);
    const size_t n = pSource.vertices.size();
    for (size_t i = 0; i < n; i += std::max<size_t>(1, n / 8))
        MixBits(hash, pSource.vertices[i]);
    return hash;
}

bool Matches(const CutKey& pKey, uint64_t pHash, const Mesh& pSource, const glm::vec3& pScale, int pCount,
             uint32_t pSeed, float pHullMargin) {
    if (pKey.Hash != pHash || pKey.Count != pCount || pKey.Seed != pSeed || !SameBits(pKey.Scale, pScale) ||
        !SameBits(pKey.HullMargin, pHullMargin) || pKey.Name != pSource.name ||
        pKey.Ranges.size() != pSource.subMeshes.size())
        return false;
    for (size_t s = 0; s < pKey.Ranges.size(); ++s) {
        const SubMesh& sub = pSource.subMeshes[s];
        if (pKey.Ranges[s] !=
            glm::ivec3(static_cast<int>(sub.indexStart), static_cast<int>(sub.indexCount), sub.materialSlot))
            return false;
    }
    return SameBits(pKey.Vertices, pSource.vertices) && SameBits(pKey.Indices, pSource.indices) &&
           SameBits(pKey.Normals, pSource.normals) && SameBits(pKey.Uv, pSource.uv) &&
           SameBits(pKey.Colors, pSource.colors);
}

struct CachedCutEntry {
    CutKey Key;
    std::vector<MeshFragment> Fragments;
    std::string Error;
};

struct CutCache {
    std::mutex Lock;
    std::vector<CachedCutEntry> Entries;
};

/// Levels use a handful of breakable meshes; beyond this many distinct cuts (random seeds, say) the
/// cache starts over rather than grow for the whole process.
constexpr size_t MAX_CACHED_CUTS = 256;

CutCache& Cuts() {
    static CutCache sCache;
    static const bool sListening = [] {
        Resources::AddCacheListener([] { VoronoiShatter::ClearCutCache(); });
        return true;
    }();
    (void)sListening;
    return sCache;
}

} // namespace

std::vector<MeshFragment> VoronoiShatter::CachedCut(const Mesh& pSource, const glm::vec3& pScale, int pCount,
                                                    uint32_t pSeed, std::string& pError, float pHullMargin) {
    const int count = std::clamp(pCount, 1, VoronoiShatter::MAX_FRAGMENTS);
    const uint64_t hash = KeyHash(pSource, pScale, count, pSeed, pHullMargin);
    CutCache& cache = Cuts();
    {
        std::lock_guard<std::mutex> lock(cache.Lock);
        for (const CachedCutEntry& e : cache.Entries)
            if (Matches(e.Key, hash, pSource, pScale, count, pSeed, pHullMargin)) {
                if (e.Fragments.empty()) pError = e.Error;
                return e.Fragments;
            }
    }
    CachedCutEntry entry;
    entry.Fragments = Cut(pSource, pScale, count, pSeed, entry.Error, pHullMargin);
    if (entry.Fragments.empty()) pError = entry.Error;
    CutKey& key = entry.Key;
    key.Name = pSource.name;
    key.Vertices = pSource.vertices;
    key.Normals = pSource.normals;
    key.Uv = pSource.uv;
    key.Colors = pSource.colors;
    key.Indices = pSource.indices;
    for (const SubMesh& sub : pSource.subMeshes)
        key.Ranges.emplace_back(static_cast<int>(sub.indexStart), static_cast<int>(sub.indexCount),
                                sub.materialSlot);
    key.Scale = pScale;
    key.Count = count;
    key.Seed = pSeed;
    key.HullMargin = pHullMargin;
    key.Hash = hash;
    std::vector<MeshFragment> out = entry.Fragments;
    std::lock_guard<std::mutex> lock(cache.Lock);
    if (cache.Entries.size() >= MAX_CACHED_CUTS) cache.Entries.clear();
    cache.Entries.push_back(std::move(entry));
    return out;
}

void VoronoiShatter::ClearCutCache() {
    CutCache& cache = Cuts();
    std::lock_guard<std::mutex> lock(cache.Lock);
    cache.Entries.clear();
}

int VoronoiShatter::CachedCutCount() {
    CutCache& cache = Cuts();
    std::lock_guard<std::mutex> lock(cache.Lock);
    return static_cast<int>(cache.Entries.size());
}

int VoronoiShatter::InteriorSlot(const Mesh& pSource) {
    int top = -1;
    for (const SubMesh& s : Ranges(pSource))
        top = std::max(top, s.materialSlot);
    return top + 1;
}

std::vector<glm::vec3> VoronoiShatter::ShrunkHull(const std::vector<glm::vec3>& pPoints, float pMargin,
                                                  float* pApplied) {
    if (pApplied != nullptr) *pApplied = 0.f;
    std::vector<DVec> points(pPoints.begin(), pPoints.end());
    if (points.size() < 4) return pPoints;
    btConvexHullComputer hull;
    const double shrunk = hull.compute(&points[0].x, static_cast<int>(sizeof(DVec)),
                                       static_cast<int>(points.size()), static_cast<double>(pMargin), 0.5);
    if (shrunk < 0.0 || hull.vertices.size() < 4) return pPoints;
    if (pApplied != nullptr) *pApplied = static_cast<float>(shrunk);
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        out.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    return out;
}

float VoronoiShatter::Volume(const Mesh& pMesh, const glm::vec3& pScale) {
    const std::vector<DVec> points = ScaledPositions(pMesh, pScale);
    std::vector<Face> hull;
    if (!BuildHull(points, hull, 1e-9 * std::max(Diagonal(points), 1e-9))) return 0.f;
    double volume = 0.0;
    DVec centroid;
    CellMass(hull, volume, centroid);
    return static_cast<float>(volume);
}

std::vector<MeshFragment> VoronoiShatter::Cut(const Mesh& pSource, const glm::vec3& pScale, int pCount,
                                              uint32_t pSeed, std::string& pError, float pHullMargin) {
    std::vector<MeshFragment> fragments;
    if (std::string problem = pSource.Validate(); !problem.empty()) {
        pError = "the mesh is inconsistent: " + problem;
        return fragments;
    }
    if (!std::isfinite(pScale.x * pScale.y * pScale.z) || pScale.x * pScale.y * pScale.z == 0.f) {
        pError = "the scale flattens the mesh";
        return fragments;
    }
    const std::vector<DVec> points = ScaledPositions(pSource, pScale);
    const double size = Diagonal(points);
    const double eps = 1e-9 * std::max(size, 1e-9);
    std::vector<Face> hull;
    if (!BuildHull(points, hull, eps)) {
        pError = "the mesh encloses no volume";
        return fragments;
    }
    const int count = std::clamp(pCount, 1, VoronoiShatter::MAX_FRAGMENTS);

    // Seeds strictly inside the hull; rejection from its box, then blends of corners if unlucky.
    std::vector<Plane> hullPlanes;
    for (const Face& f : hull)
        hullPlanes.push_back({f.Normal, glm::dot(f.Normal, f.Points[0])});
    DVec lo(1e300), hi(-1e300);
    for (const Face& f : hull)
        for (const DVec& p : f.Points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    RandomStream random(pSeed);
    std::vector<DVec> seeds;
    const double margin = 1e-4 * size;
    for (int tries = 0; static_cast<int>(seeds.size()) < count && tries < count * 200; ++tries) {
        const DVec p = lo + (hi - lo) * DVec(random.Value(), random.Value(), random.Value());
        bool inside = true;
        for (const Plane& pl : hullPlanes)
            inside = inside && pl.Distance(p) < -margin;
        if (inside) seeds.push_back(p);
    }
    while (static_cast<int>(seeds.size()) < count) {
        DVec p(0.0);
        double total = 0.0;
        for (const Face& f : hull) {
            const double w = random.Value() + 1e-3;
            p += f.Points[0] * w;
            total += w;
        }
        seeds.push_back(p / total);
    }

    // Which way the source's triangles face: cut faces must wind the same way.
    double facing = 0.0;
    DVec middle = (lo + hi) * 0.5;
    for (size_t i = 0; i + 2 < pSource.indices.size(); i += 3) {
        const DVec& a = points[pSource.indices[i]];
        const DVec& b = points[pSource.indices[i + 1]];
        const DVec& c = points[pSource.indices[i + 2]];
        facing += glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0 - middle);
    }
    const bool mirrored = pScale.x * pScale.y * pScale.z < 0.f;
    const bool outwardIsCross = (facing >= 0.0) != mirrored;

    std::vector<SurfacePoint> surface(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        surface[i].Position = points[i];
        if (!pSource.normals.empty()) {
            const glm::vec3 n = pSource.normals[i] / pScale;
            const float len = glm::length(n);
            surface[i].Normal = len > 1e-12f ? n / len : glm::vec3(0.f);
        }
        if (!pSource.uv.empty()) surface[i].Uv = pSource.uv[i];
        if (!pSource.colors.empty()) surface[i].Tint = pSource.colors[i];
    }
    const std::vector<SubMesh> ranges = Ranges(pSource);
    std::vector<int> slots;
    for (const SubMesh& s : ranges)
        slots.push_back(s.materialSlot);
    slots.push_back(InteriorSlot(pSource));

    std::vector<Face> cell;
    std::vector<Plane> cuts;
    std::vector<DVec> cap;
    std::vector<double> distances;
    std::vector<SurfacePoint> polygon, clipped;
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < count; ++i) {
        // Nearest neighbours first: their planes cut the most away, so later ones meet few faces.
        const DVec& own = seeds[static_cast<size_t>(i)];
        order.clear();
        for (int j = 0; j < count; ++j)
            if (j != i) order.emplace_back(glm::length(seeds[static_cast<size_t>(j)] - own), j);
        std::sort(order.begin(), order.end());
        cell = hull;
        cuts.clear();
        for (const auto& [gap, j] : order) {
            if (cell.empty()) break;
            if (gap <= eps) continue;
            const DVec& other = seeds[static_cast<size_t>(j)];
            Plane pl{(other - own) / gap, 0.0};
            pl.Offset = glm::dot(pl.Normal, (own + other) * 0.5);
            if (ClipCell(cell, pl, eps, cap, distances)) cuts.push_back(pl);
        }
        double volume = 0.0;
        DVec centroid;
        CellMass(cell, volume, centroid);
        if (cell.size() < 4 || volume <= eps * eps * eps) continue;
        DVec cellLo(1e300), cellHi(-1e300);
        for (const Face& f : cell)
            for (const DVec& p : f.Points) {
                cellLo = glm::min(cellLo, p);
                cellHi = glm::max(cellHi, p);
            }
        cellLo -= DVec(eps);
        cellHi += DVec(eps);

        FragmentBuilder builder(pSource, outwardIsCross);
        std::vector<std::vector<uint32_t>> subIndices(slots.size());
        for (size_t s = 0; s < ranges.size(); ++s) {
            const SubMesh& sub = ranges[s];
            for (uint32_t k = sub.indexStart; k + 2 < sub.indexStart + sub.indexCount; k += 3) {
                const DVec& a = points[pSource.indices[k]];
                const DVec& b = points[pSource.indices[k + 1]];
                const DVec& c = points[pSource.indices[k + 2]];
                // Most triangles lie beside the cell's box: one test instead of a clip per plane.
                if (glm::any(glm::lessThan(glm::max(a, glm::max(b, c)), cellLo)) ||
                    glm::any(glm::greaterThan(glm::min(a, glm::min(b, c)), cellHi)))
                    continue;
                polygon.assign({surface[pSource.indices[k]], surface[pSource.indices[k + 1]],
                                surface[pSource.indices[k + 2]]});
                if (mirrored) std::swap(polygon[1], polygon[2]);
                for (const Plane& pl : cuts) {
                    ClipSurface(polygon, pl, eps, clipped);
                    polygon.swap(clipped);
                    if (polygon.size() < 3) break;
                }
                if (polygon.size() < 3) continue;
                if (pSource.normals.empty()) {
                    DVec n = glm::cross(polygon[1].Position - polygon[0].Position,
                                        polygon[2].Position - polygon[0].Position);
                    if (!outwardIsCross) n = -n;
                    const double len = glm::length(n);
                    for (SurfacePoint& p : polygon)
                        p.Normal = len > 0.0 ? glm::vec3(n / len) : glm::vec3(0.f);
                }
                builder.AddSurface(polygon, subIndices[s]);
            }
        }
        for (const Face& f : cell)
            if (f.Interior) builder.AddCap(f, subIndices.back());

        MeshFragment fragment;
        fragment.Center = glm::vec3(centroid);
        fragment.Volume = static_cast<float>(volume);
        std::vector<glm::vec3> corners =
            ShrunkCorners(cell, centroid, static_cast<double>(pHullMargin), size, fragment.HullMargin);
        // The shrunk hull's volume, near enough: the cell's less a margin-thick skin of its surface.
        double area = 0.0;
        for (const Face& f : cell)
            area += 0.5 * glm::length(NewellNormal(f.Points));
        const double shrunk = std::max(volume - static_cast<double>(fragment.HullMargin) * area, 0.0);
        fragment.HullPoints = FewerCorners(std::move(corners), shrunk, eps);
        fragment.Geometry = builder.Finish(centroid, subIndices, slots);
        fragments.push_back(std::move(fragment));
    }
    if (fragments.empty()) pError = "no cell kept any volume";
    return fragments;
}

} // namespace rk
