/*
 * Builds a Bullet shape from vertices and triangles: a convex hull, a triangle mesh, or an empty
 * shape when there is nothing to collide with. Setters store their data and mark the shape dirty,
 * and CreateShape does the checking and conversion when the shape is built. Vertices are taken
 * relative to the centre of their box, which SetVertices works out, so the shape and the queries
 * share one origin.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rk {

namespace {

/// The arrays a triangle mesh reads in place; a base class so they exist before the shape is built.
struct MeshStorage {
    // The order of these members matters: Interface keeps pointers into both vectors and is
    // initialised last, once they hold their final data. Resizing either vector later could leave
    // Bullet with dangling pointers.
    std::vector<float> Vertices;
    std::vector<int> Indices;
    btTriangleIndexVertexArray Interface;
    MeshStorage(std::vector<float> pVertices, std::vector<int> pIndices)
        : Vertices(std::move(pVertices)), Indices(std::move(pIndices)),
          Interface(static_cast<int>(Indices.size() / 3), Indices.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(Vertices.size() / 3), Vertices.data(),
                    3 * static_cast<int>(sizeof(float))) {}
};

/// A triangle mesh shape that owns its vertex and index arrays.
class OwningMeshShape final : private MeshStorage, public btBvhTriangleMeshShape {
public:
    // Bases are built in the order they are declared, so the arrays are ready when the Bullet base
    // reads them to build its tree.
    OwningMeshShape(std::vector<float> pVertices, std::vector<int> pIndices)
        : MeshStorage(std::move(pVertices), std::move(pIndices)), btBvhTriangleMeshShape(&Interface, true) {}
};

static_assert(MeshCollider::DEFAULT_MARGIN == CONVEX_DISTANCE_MARGIN, "the default is Bullet's own margin");

} // namespace

void MeshCollider::SetVertices(std::vector<glm::vec3> pVertices) {
    mVertices = std::move(pVertices);
    // Read every physics step for a static mesh: worked out once here, not per read.
    mLocalCenter = glm::vec3(0.f);
    if (!mVertices.empty()) {
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& v : mVertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // This is the middle of the box, not the average of the vertices: x values 0, 0 and 10
        // give 5.
        mLocalCenter = (lo + hi) * 0.5f;
    }
    MarkShapeDirty();
}

// Indices are not checked against the vertices here but in CreateShape, so the two setters may be
// called in either order.
void MeshCollider::SetTriangles(std::vector<int> pTriangles) {
    mTriangles = std::move(pTriangles);
    MarkShapeDirty();
}

void MeshCollider::SetConvex(bool pConvex) {
    mConvex = pConvex;
    MarkShapeDirty();
}

void MeshCollider::SetMargin(float pMargin) {
    // The negated comparison refuses NaN and negative values, and isfinite refuses infinity.
    if (!(pMargin >= 0.f) || !std::isfinite(pMargin)) {
        Log::Errorf("MeshCollider '{}': margin must be 0 or more, got {}; kept {}", name(), pMargin, mMargin);
        return;
    }
    if (pMargin == mMargin) return;
    mMargin = pMargin;
    MarkShapeDirty();
}

// Half sizes are measured from the box centre, so they fit both sides equally. Without vertices
// the result is zero, and ClosestPointInFrame then returns the centre.
glm::vec3 MeshCollider::ExtentsInFrame(const glm::vec3& pScale) const {
    const glm::vec3 c = LocalCenter();
    glm::vec3 e(0.f);
    for (const glm::vec3& v : mVertices)
        e = glm::max(e, glm::abs((v - c) * pScale));
    return e;
}

glm::vec3 MeshCollider::ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const {
    // The nearest point of the mesh's box: exact for box-like meshes, close enough for probing.
    const glm::vec3 e = ExtentsInFrame(pScale);
    return glm::clamp(pPoint, -e, e);
}

// Shares mWarned among its checks, so once one problem has been reported, later rebuilds and the
// other checks stay silent while it is set.
std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& pScale) {
    if (mVertices.empty()) {
        if (!mWarned) Log::Errorf("MeshCollider '{}': no vertices; it collides with nothing", name());
        mWarned = true;
        return std::make_unique<btEmptyShape>();
    }
    const glm::vec3 c = LocalCenter();
    const Rigidbody* body = ownerBody();
    bool convex = mConvex;
    // Bullet's triangle meshes are meant for geometry that does not move dynamically, so only
    // static and kinematic colliders keep theirs. The local flag changes but mConvex does not, so
    // a rebuild after the body turns kinematic uses the triangles again.
    if (!convex && body != nullptr && !body->isKinematic()) {
        if (!mWarned)
            Log::Errorf("MeshCollider '{}': a moving body needs a convex mesh; its convex hull is used",
                        name());
        mWarned = true;
        convex = true;
    }
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update for each point; recalcLocalAabb does it
        // once at the end, after the margin is set, because the box includes the margin.
        for (const glm::vec3& v : mVertices)
            hull->addPoint(bt::ToBt((v - c) * pScale), false);
        hull->setMargin(mMargin);
        hull->recalcLocalAabb();
        return hull;
    }
    std::vector<float> vertices;
    vertices.reserve(mVertices.size() * 3);
    for (const glm::vec3& v : mVertices) {
        const glm::vec3 s = (v - c) * pScale;
        vertices.insert(vertices.end(), {s.x, s.y, s.z});
    }
    std::vector<int> indices;
    const int count = static_cast<int>(mVertices.size());
    bool dropped = false;
    // Adding 2 to i avoids the unsigned wrap that size() - 2 would have on a short list. With 7
    // indices the loop takes triangles at 0 and 3 and leaves the last index out.
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        const int a = mTriangles[i], b = mTriangles[i + 1], d = mTriangles[i + 2];
        // One bad index drops the whole triangle, since Bullet would otherwise read outside the
        // vertex array. The vertices are all copied in order, so the remaining indices stay valid.
        if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) {
            dropped = true;
            continue;
        }
        indices.insert(indices.end(), {a, b, d});
    }
    if ((dropped || mTriangles.size() % 3 != 0) && !mWarned) {
        Log::Errorf(
            "MeshCollider '{}': triangles name vertices that do not exist or are incomplete; those are "
            "left out",
            name());
        mWarned = true;
    }
    if (indices.empty()) {
        if (!mWarned) Log::Errorf("MeshCollider '{}': no triangles; it collides with nothing", name());
        mWarned = true;
        return std::make_unique<btEmptyShape>();
    }
    // The arrays move into the shape because Bullet reads them in place for as long as it exists;
    // these local vectors end with this call.
    auto mesh = std::make_unique<OwningMeshShape>(std::move(vertices), std::move(indices));
    mesh->setMargin(mMargin);
    return mesh;
}

} // namespace rk
