#pragma once

#include "platform/physics/Joint.h"

namespace rk {

/// An angle range in degrees.
struct JointLimits {
    /// The smallest angle allowed.
    float min = 0.f;
    /// The largest angle allowed.
    float max = 0.f;
};

/// A hinge turning about Axis, optionally limited (knees, elbows, doors).
class HingeJoint final : public Joint {
public:
    /// Where the hinge angle is 0: a direction perpendicular to Axis in the own object's local space
    /// (zero: any perpendicular).
    glm::vec3 SecondaryAxis{0.f};
    /// True keeps the angle within Limits.
    bool UseLimits = false;
    /// The allowed angle range, degrees.
    JointLimits Limits;

protected:
    void FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                        const btTransform& pFrameA,
                                                        const btTransform& pFrameB) const override;
};

} // namespace rk
