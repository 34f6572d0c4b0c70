#include "foundation/LookAtSmooth.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this many degrees a turn is treated as already done (its speed would divide by zero).
constexpr float MIN_TURN_DEGREES = 1e-3f;
// Horizontal distances below this give no direction to face.
constexpr float MIN_HORIZONTAL_DISTANCE = 1e-5f;
} // namespace

void LookAtSmooth::Awake() {
    mTrans = transform();
}

rk::Transform* LookAtSmooth::Turned() {
    if (mTrans == nullptr) mTrans = transform();
    return mTrans;
}

void LookAtSmooth::StartLookAt(rk::Transform* pTargetTransform) {
    if (pTargetTransform == nullptr) {
        rk::Log::Errorf("LookAtSmooth on '{}': StartLookAt without a target; the turn is unchanged", name());
        return;
    }
    rk::Transform* self = Turned();
    mRotateDone = false;
    raw_rotation = self->rotation();
    const glm::vec3 own = self->position();
    const glm::vec3 target = pTargetTransform->position();
    const glm::vec3 point(target.x, own.y, target.z);
    const glm::vec3 flat = point - own;
    if (glm::length(flat) < MIN_HORIZONTAL_DISTANCE) {
        // Nothing to face: the turn ends at the next frame where it started.
        lookat_rotation = raw_rotation;
    } else {
        // Turned and read back, then restored at once: the object does not jump.
        self->LookAt(point, glm::vec3(0.f, 1.f, 0.f));
        lookat_rotation = self->rotation();
        self->SetRotation(raw_rotation);
    }
    lerp_tm = 0.f;
    const float dot = std::min(1.f, std::abs(glm::dot(raw_rotation, lookat_rotation)));
    const float degrees = glm::degrees(2.f * std::acos(dot));
    if (degrees < MIN_TURN_DEGREES) {
        lerp_speed = 0.f;
        lerp_tm = 1.f;
    } else {
        lerp_speed = RotateSpeed / degrees;
    }
}

void LookAtSmooth::Rotate_Func(rk::Transform* pRawTransform) {
    if (pRawTransform == nullptr) return;
    if (lerp_tm >= 1.f) {
        pRawTransform->SetRotation(lookat_rotation);
        mRotateDone = true;
        return;
    }
    lerp_tm += rk::Time::unscaledDeltaTime() * lerp_speed;
    const float t = std::clamp(lerp_tm, 0.f, 1.f);
    // The shorter way round: q and -q are the same rotation.
    const glm::quat to = glm::dot(raw_rotation, lookat_rotation) < 0.f ? -lookat_rotation : lookat_rotation;
    pRawTransform->SetRotation(glm::normalize(raw_rotation * (1.f - t) + to * t));
}

void LookAtSmooth::Update() {
    if (!mRotateDone) Rotate_Func(Turned());
}
