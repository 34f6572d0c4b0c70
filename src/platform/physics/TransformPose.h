#pragma once

// World poses of transforms for the physics sync: one walk up the hierarchy per read or write, where
// the transform's own accessors build a matrix per ancestor and walk once for position and again
// for rotation. The results agree with them to float rounding.

#include "platform/physics/BulletMath.h"

namespace rk {
class Transform;
}

namespace rk::bt {

/// The world pose of pLocalPoint in pTransform's frame, with the transform's world rotation.
Pose WorldPose(const Transform& pTransform, const glm::vec3& pLocalPoint = glm::vec3(0.f));
/// Sets pTransform's local position and rotation so that its world pose is pPose.
void SetWorldPose(Transform& pTransform, const Pose& pPose);

} // namespace rk::bt
