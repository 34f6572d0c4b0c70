/*
 * Builds a Bullet hinge with an optional angle range. FrameAxes chooses the turning axis and the
 * zero direction, and CreateConstraint receives the joint frame in each body's space and adds the
 * limits.
 */
#include "platform/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

namespace rk {

namespace {
constexpr float SOFTNESS = 0.9f;
constexpr float BIAS = 0.3f;
constexpr float RELAXATION = 1.f;
} // namespace

void HingeJoint::FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const {
    // Bullet turns hinges about the frame's z axis and measures the angle from its x axis.
    pZ = pOwnRotation * Axis;
    pX = pOwnRotation * SecondaryAxis;
    // The hinge axis goes first because the first argument keeps its direction while the second is
    // bent to be perpendicular.
    detail::Orthonormalize(pZ, pX);
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                                const btTransform& pFrameA,
                                                                const btTransform& pFrameB) const {
    auto joint = std::make_unique<btHingeConstraint>(pA, pB, pFrameA, pFrameB, false);
    // Sorting the ends accepts limits given in reverse: min 90 and max 0 still allow 0 to 90
    // degrees.
    if (UseLimits)
        joint->setLimit(glm::radians(std::min(Limits.min, Limits.max)),
                        glm::radians(std::max(Limits.min, Limits.max)), SOFTNESS, BIAS, RELAXATION);
    return joint;
}

} // namespace rk
