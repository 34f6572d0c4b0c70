/*
 * Holds two bodies together with a Bullet fixed constraint, using the object's own x and z axes as
 * the joint frame; a unit rotation keeps them perpendicular and of unit length, so they need no
 * Orthonormalize.
 */
#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace rk {

void FixedJoint::FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const {
    pX = pOwnRotation * glm::vec3(1.f, 0.f, 0.f);
    pZ = pOwnRotation * glm::vec3(0.f, 0.f, 1.f);
}

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                                const btTransform& pFrameA,
                                                                const btTransform& pFrameB) const {
    return std::make_unique<btFixedConstraint>(pA, pB, pFrameA, pFrameB);
}

} // namespace rk
