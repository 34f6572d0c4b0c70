/*
 * SetTarget takes the offset from where both objects stand at the call; Update then closes part of
 * the remaining gap.
 */
#include "levelplay/CameraFollow.h"

#include "platform/core/Time.h"

#include <glm/common.hpp>

void CameraFollow::Awake() {
    mTrans = transform();
}

void CameraFollow::SetTarget(rk::Transform* pTargetTrans) {
    TargetTrans = pTargetTrans;
    mIsFollowing = true;
    if (pTargetTrans == nullptr) return;
    Offset = (mTrans->position() - pTargetTrans->position()) + glm::vec3(0.f, 1.f, 0.f);
}

void CameraFollow::Update() {
    rk::Transform* target = TargetTrans.Get();
    if (target == nullptr || !mIsFollowing) return;
    const glm::vec3 desired = target->position() + Offset;
    // Speed 6 and a 0.02 s frame give 0.12 of the gap; the cap keeps long frames from
    // overshooting.
    const float fraction = glm::clamp(FollowSpeed * rk::Time::deltaTime(), 0.f, 1.f);
    mTrans->SetPosition(glm::mix(mTrans->position(), desired, fraction));
}
