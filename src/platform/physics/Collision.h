#pragma once

#include <glm/vec3.hpp>

namespace rk {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    /// World position, on the other collider's surface.
    glm::vec3 point{0.f};
    /// Unit normal pointing from the other collider toward this one.
    glm::vec3 normal{0.f};
    /// Signed distance between the surfaces (negative when they overlap).
    float separation = 0.f;
    /// The receiving side's collider.
    Collider* thisCollider = nullptr;
    /// The collider touched.
    Collider* otherCollider = nullptr;
};

/// What a collision event tells the receiving side about the other one. Valid during the callback only.
struct Collision {
    /// Most contact points a collision reports.
    static constexpr int MAX_CONTACTS = 4;

    /// The other collider.
    Collider* collider = nullptr;
    /// The body the other collider moves with, or null for static geometry.
    Rigidbody* rigidbody = nullptr;
    /// The object of the other collider.
    GameObject* gameObject = nullptr;
    /// The transform of the other collider.
    Transform* transform = nullptr;
    /// Velocity of the other side relative to this one just before the step (exit: at the last step).
    glm::vec3 relativeVelocity{0.f};
    /// Number of valid entries of contacts (0 on exit).
    int contactCount = 0;
    /// The contact points, seen from this side.
    ContactPoint contacts[MAX_CONTACTS];
};

} // namespace rk
