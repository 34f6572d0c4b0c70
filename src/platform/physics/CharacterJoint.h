#pragma once

#include "platform/physics/Joint.h"

namespace rk {

/// A ball joint with a swing cone and a twist range about Axis (ragdoll limbs).
class CharacterJoint final : public Joint {
public:
    /// The axis the first swing limit turns about, in the own object's local space.
    glm::vec3 SwingAxis{0.f, 1.f, 0.f};
    /// Twist range about Axis, degrees.
    float LowTwistLimit = -20.f;
    float HighTwistLimit = 70.f;
    /// Swing limits about SwingAxis and about the third axis, degrees.
    float Swing1Limit = 40.f;
    float Swing2Limit = 40.f;

protected:
    void FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                        const btTransform& pFrameA,
                                                        const btTransform& pFrameB) const override;
};

} // namespace rk
