#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/BulletMath.h"

#include <glm/vec3.hpp>

#include <memory>

class btRigidBody;
class btTypedConstraint;

namespace rk {

class PhysicsWorld;
class Rigidbody;

/// Base of the joints: ties the Rigidbody on its own object to ConnectedBody (null: to the world).
/// The joint frame is taken when both bodies are first in the world, from the bodies' poses at that
/// time, and kept on the connected side until Reconnect: a body whose shape changes later (a ragdoll
/// bone whose collider is switched on) is joined again in the pose the joint was made in.
class Joint : public Behaviour {
public:
    Joint();
    ~Joint() override;

    /// The other body (a ragdoll bone's parent bone); null ties the body to the world.
    Ref<Rigidbody> ConnectedBody;
    /// The pivot in the own object's local space.
    glm::vec3 Anchor{0.f};
    /// The joint's main axis in the own object's local space.
    glm::vec3 Axis{1.f, 0.f, 0.f};
    /// True lets the two bodies collide with each other.
    bool EnableCollision = false;

    /// Takes the joint frame again from the current poses and fields (after changing them at run time).
    void Reconnect();
    /// The Bullet constraint, or null while one of the bodies is missing.
    btTypedConstraint* bulletConstraint() const { return mConstraint.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The joint frame's x and z axes in the world, from the own object's rotation.
    virtual void FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const = 0;
    /// Creates the constraint between body A (the connected body or the world) and body B (own body),
    /// given the joint frame in each body's space.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                                const btTransform& pFrameA,
                                                                const btTransform& pFrameB) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* mWorld = nullptr;
    std::unique_ptr<btTypedConstraint> mConstraint;
    Rigidbody* mBodyA = nullptr;
    Rigidbody* mBodyB = nullptr;
    bool mDirty = false;
    /// The joint frame in the connected body's object space (the world's without one).
    bt::Pose mConnectedFrame;
    ObjectHandle mConnectedFrameBody;
    bool mConnectedFrameKnown = false;
};

namespace detail {
/// Makes pX a unit vector and pZ a unit vector perpendicular to it (any perpendicular when degenerate);
/// the joints build their frames with it.
void Orthonormalize(glm::vec3& pX, glm::vec3& pZ);
} // namespace detail

} // namespace rk
