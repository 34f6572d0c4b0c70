#include "platform/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

namespace rk {

namespace {
// Limit response of the ragdoll joints: a slightly soft cone, firm twist.
constexpr float SOFTNESS = 0.8f;
constexpr float BIAS = 0.3f;
constexpr float RELAXATION = 1.f;
} // namespace

void CharacterJoint::FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const {
    pX = pOwnRotation * Axis;
    pZ = pOwnRotation * SwingAxis;
    detail::Orthonormalize(pX, pZ);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                                    const btTransform& pFrameA,
                                                                    const btTransform& pFrameB) const {
    // Bullet's twist range is symmetric: turning body A's frame by the range's middle centres it.
    const float low = glm::radians(std::min(LowTwistLimit, HighTwistLimit));
    const float high = glm::radians(std::max(LowTwistLimit, HighTwistLimit));
    const float middle = 0.5f * (low + high);
    btTransform frameA = pFrameA;
    if (middle != 0.f)
        frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
    auto joint = std::make_unique<btConeTwistConstraint>(pA, pB, frameA, pFrameB);
    joint->setLimit(glm::radians(std::abs(Swing1Limit)), glm::radians(std::abs(Swing2Limit)),
                    0.5f * (high - low), SOFTNESS, BIAS, RELAXATION);
    return joint;
}

} // namespace rk
