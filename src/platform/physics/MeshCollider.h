#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace rk {

/// A shape from vertices in the object's local space: their convex hull, or (not convex) the triangle
/// mesh itself, which only static geometry and kinematic bodies can use.
class MeshCollider final : public Collider {
public:
    /// Vertex positions in the object's local space.
    const std::vector<glm::vec3>& vertices() const { return mVertices; }
    void SetVertices(std::vector<glm::vec3> pVertices);
    /// Three vertex indices per triangle (used when not convex).
    const std::vector<int>& triangles() const { return mTriangles; }
    void SetTriangles(std::vector<int> pTriangles);
    /// True to collide as the convex hull of the vertices.
    bool convex() const { return mConvex; }
    void SetConvex(bool pConvex);
    /// Bullet's collision margin in metres, which rounds the shape outwards: pieces whose vertices
    /// were pulled in by less than the default need a matching smaller one.
    float margin() const { return mMargin; }
    void SetMargin(float pMargin);

    /// The margin a mesh collider has unless told otherwise (Bullet's own default).
    static constexpr float DEFAULT_MARGIN = 0.04f;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& pScale) override;
    glm::vec3 ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const override;
    glm::vec3 ExtentsInFrame(const glm::vec3& pScale) const override;
    /// The middle of the vertices' box: the shape is built around it.
    glm::vec3 LocalCenter() const override { return mLocalCenter; }

private:
    std::vector<glm::vec3> mVertices;
    glm::vec3 mLocalCenter{0.f};
    std::vector<int> mTriangles;
    bool mConvex = false;
    float mMargin = DEFAULT_MARGIN;
    bool mWarned = false;
};

} // namespace rk
