#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace rk {

/// Declares a box of static level geometry for the navmesh bake without needing a collider.
class NavMeshBox final : public Component {
public:
    /// Centre and full size in the object's local space.
    glm::vec3 Center{0.f};
    glm::vec3 Size{1.f};
    /// False: the box blocks agents but its top is not walkable.
    bool Walkable = true;
};

} // namespace rk
