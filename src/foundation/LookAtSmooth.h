#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

/// Turns its object about the vertical axis toward a target at RotateSpeed degrees per second of real
/// time, so the turn keeps its pace while the game is slowed down. The player faces its locked target
/// with it.
class LookAtSmooth : public rk::Behaviour {
public:
    /// Turning speed in degrees per second of real time.
    float RotateSpeed = 120.f;

    /// Starts a turn toward the target's horizontal direction, replacing any turn in progress. A target
    /// straight above, below or at the object's position gives no direction: the rotation stays.
    void StartLookAt(rk::Transform* pTargetTransform);
    /// Advances the turn of pRawTransform by one frame (the component calls it with its own transform).
    void Rotate_Func(rk::Transform* pRawTransform);
    /// True when no turn is in progress.
    bool IsRotateDone() const { return mRotateDone; }

protected:
    void Awake() override;
    void Update() override;

private:
    rk::Transform* Turned();

    // The turn's state keeps the names the rest of the team uses for it.
    glm::quat raw_rotation{1.f, 0.f, 0.f, 0.f};
    glm::quat lookat_rotation{1.f, 0.f, 0.f, 0.f};
    // The own transform, which lives exactly as long as this component.
    rk::Transform* mTrans = nullptr;
    float lerp_speed = 0.f;
    float lerp_tm = 1.f;
    bool mRotateDone = true;
};
