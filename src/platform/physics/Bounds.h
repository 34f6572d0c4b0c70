#pragma once

#include <glm/vec3.hpp>

namespace rk {

/// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.f};
    /// Half the size along each axis.
    glm::vec3 extents{0.f};

    /// The corner with the smallest coordinates.
    glm::vec3 min() const { return center - extents; }
    /// The corner with the largest coordinates.
    glm::vec3 max() const { return center + extents; }
    /// Full size along each axis.
    glm::vec3 size() const { return extents * 2.f; }
    /// True when the point lies inside or on the box.
    bool Contains(const glm::vec3& pPoint) const {
        const glm::vec3 lo = min(), hi = max();
        return pPoint.x >= lo.x && pPoint.y >= lo.y && pPoint.z >= lo.z && pPoint.x <= hi.x &&
               pPoint.y <= hi.y && pPoint.z <= hi.z;
    }
};

} // namespace rk
