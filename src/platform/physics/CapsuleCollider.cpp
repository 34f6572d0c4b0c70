/*
 * Turns a centre, radius, full height and axis into a Bullet capsule and answers size and
 * nearest-point queries about it. A setter that accepts its value stores it and marks the shape
 * dirty; a refused value is logged and changes nothing. The three geometry overrides take their
 * sizes from Scaled, so the Bullet shape and the queries agree.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rk {

void CapsuleCollider::SetCenter(glm::vec3 pCenter) {
    mCenter = pCenter;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float pRadius) {
    // The negated test also refuses NaN, which a plain "less than 0" would let through.
    if (!(pRadius >= 0.f)) {
        Log::Errorf("CapsuleCollider '{}': radius must be 0 or more, got {}; kept {}", name(), pRadius,
                    mRadius);
        return;
    }
    mRadius = pRadius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float pHeight) {
    if (!(pHeight >= 0.f)) {
        Log::Errorf("CapsuleCollider '{}': height must be 0 or more, got {}; kept {}", name(), pHeight,
                    mHeight);
        return;
    }
    mHeight = pHeight;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int pDirection) {
    if (pDirection < 0 || pDirection > 2) {
        Log::Errorf("CapsuleCollider '{}': direction must be 0 (x), 1 (y) or 2 (z), got {}; kept {}", name(),
                    pDirection, mDirection);
        return;
    }
    mDirection = pDirection;
    MarkShapeDirty();
}

// Expects a scale without negative parts. The larger of the two cross-axis scales sets the radius,
// since a capsule must stay round. With radius 0.5, height 2, direction 1 and scale (1, 2, 3), a
// is 2 and b is 0, so the radius is 1.5 and the half segment is 2 * 2 * 0.5 - 1.5 = 0.5.
void CapsuleCollider::Scaled(const glm::vec3& pScale, float& pRadius, float& pHalfSegment) const {
    const int a = (mDirection + 1) % 3, b = (mDirection + 2) % 3;
    pRadius = std::max(mRadius * std::max(pScale[a], pScale[b]), 1e-4f);
    // A height below the diameter gives a segment of 0, which makes the capsule a sphere.
    pHalfSegment = std::max(0.f, mHeight * pScale[mDirection] * 0.5f - pRadius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& pScale) {
    float r = 0, half = 0;
    Scaled(pScale, r, half);
    // Bullet takes the distance between the cap centres, not the full length, hence twice the half
    // segment.
    switch (mDirection) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, 2.f * half);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, 2.f * half);
    default:
        return std::make_unique<btCapsuleShape>(r, 2.f * half);
    }
}

glm::vec3 CapsuleCollider::ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const {
    float r = 0, half = 0;
    Scaled(pScale, r, half);
    glm::vec3 onSegment(0.f);
    onSegment[mDirection] = std::clamp(pPoint[mDirection], -half, half);
    const glm::vec3 away = pPoint - onSegment;
    const float d = glm::length(away);
    // The division is reached only when d is greater than r, which is above 0, so d cannot be 0
    // here.
    return d <= r ? pPoint : onSegment + away * (r / d);
}

glm::vec3 CapsuleCollider::ExtentsInFrame(const glm::vec3& pScale) const {
    float r = 0, half = 0;
    Scaled(pScale, r, half);
    glm::vec3 e(r);
    e[mDirection] += half;
    return e;
}

} // namespace rk
