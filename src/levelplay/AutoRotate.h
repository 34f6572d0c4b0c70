#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

/// Spins its object at a constant rate about its own axes (game time), or sets it to fixed angles.
class AutoRotate : public rk::Behaviour {
public:
    /// Spinning on.
    bool IsActive = true;
    /// Degrees per second about the object's own x, y and z axes.
    glm::vec3 Speed{0.f};

    /// Sets the local rotation to the Euler angles pAngle (degrees), spinning or not.
    void FixedToAngle(const glm::vec3& pAngle);

protected:
    void Awake() override;
    void Update() override;

private:
    rk::Ref<rk::Transform> mTrans;
};
