/*
 * Both ways of turning go through the transform cached in Awake and do nothing while that
 * reference is empty.
 */
#include "levelplay/AutoRotate.h"

#include "platform/core/Time.h"

void AutoRotate::Awake() {
    mTrans = transform();
}

void AutoRotate::Update() {
    if (IsActive && mTrans != nullptr) mTrans->Rotate(Speed * rk::Time::deltaTime(), rk::Space::Self);
}

void AutoRotate::FixedToAngle(const glm::vec3& pAngle) {
    if (mTrans != nullptr) mTrans->SetLocalRotation(rk::Transform::EulerToQuat(pAngle));
}
