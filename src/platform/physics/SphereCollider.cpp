/*
 * Sizes a Bullet sphere, the closest-point result and the extents from one scaled radius, so the
 * three agree, and the setters mark the shape dirty.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Log.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rk {

void SphereCollider::SetCenter(glm::vec3 pCenter) {
    mCenter = pCenter;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float pRadius) {
    // The negated test also rejects NaN, for which every comparison is false.
    if (!(pRadius >= 0.f)) {
        Log::Errorf("SphereCollider '{}': radius must be 0 or more, got {}; kept {}", name(), pRadius,
                    mRadius);
        return;
    }
    mRadius = pRadius;
    MarkShapeDirty();
}

float SphereCollider::ScaledRadius(const glm::vec3& pScale) const {
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps zero or negative scales positive.
    return std::max(mRadius * std::max({pScale.x, pScale.y, pScale.z}), 1e-4f);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& pScale) {
    return std::make_unique<btSphereShape>(ScaledRadius(pScale));
}

glm::vec3 SphereCollider::ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const {
    const float r = ScaledRadius(pScale);
    const float d = glm::length(pPoint);
    // Past the first branch d exceeds a positive r, so the division is never by zero.
    return d <= r ? pPoint : pPoint * (r / d);
}

glm::vec3 SphereCollider::ExtentsInFrame(const glm::vec3& pScale) const {
    return glm::vec3(ScaledRadius(pScale));
}

} // namespace rk
