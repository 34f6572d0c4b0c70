#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

/// Trails a target at a fixed offset, easing toward the target's moving position every frame on
/// scaled time (so in bullet time the follower lags behind in real time). Rotation is left alone.
class CameraFollow : public rk::Behaviour {
public:
    /// The followed object, may be empty.
    rk::Ref<rk::Transform> TargetTrans;
    /// Desired position relative to the target's position, in world axes.
    glm::vec3 Offset{0.f};
    /// How fast the gap closes, per second.
    float FollowSpeed = 6.f;

    /// Following is on.
    bool IsFollowing() const { return mIsFollowing; }
    /// Follows pTargetTrans, keeping the present arrangement raised by one unit.
    void SetTarget(rk::Transform* pTargetTrans);
    /// Stays where it is until SetTarget is called again.
    void StopFollow() { mIsFollowing = false; }

protected:
    void Awake() override;
    void Update() override;

private:
    // The own transform lives exactly as long as this component.
    rk::Transform* mTrans = nullptr;
    bool mIsFollowing = true;
};
