#pragma once

#include "platform/physics/Joint.h"

namespace rk {

/// Holds the two bodies rigidly together at their relative pose.
class FixedJoint final : public Joint {
protected:
    void FrameAxes(const glm::quat& pOwnRotation, glm::vec3& pX, glm::vec3& pZ) const override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& pA, btRigidBody& pB,
                                                        const btTransform& pFrameA,
                                                        const btTransform& pFrameB) const override;
};

} // namespace rk
