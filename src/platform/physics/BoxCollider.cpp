#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rk {

void BoxCollider::SetCenter(glm::vec3 pCenter) {
    mCenter = pCenter;
    MarkShapeDirty();
}

void BoxCollider::SetSize(glm::vec3 pSize) {
    mSize = glm::abs(pSize);
    MarkShapeDirty();
}

glm::vec3 BoxCollider::ExtentsInFrame(const glm::vec3& pScale) const {
    return glm::max(mSize * pScale * 0.5f, glm::vec3(1e-4f));
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& pScale) {
    const glm::vec3 half = ExtentsInFrame(pScale);
    auto shape = std::make_unique<btBoxShape>(bt::ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin to stay that thin.
    const float thinnest = std::min({half.x, half.y, half.z});
    if (thinnest < 2.f * shape->getMargin()) shape->setMargin(thinnest * 0.5f);
    return shape;
}

glm::vec3 BoxCollider::ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const {
    const glm::vec3 half = ExtentsInFrame(pScale);
    return glm::clamp(pPoint, -half, half);
}

} // namespace rk
