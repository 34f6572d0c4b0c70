#pragma once

#include "platform/physics/Collider.h"

namespace rk {

/// A box, sized in the object's local units.
class BoxCollider final : public Collider {
public:
    /// Centre in the object's local space.
    glm::vec3 center() const { return mCenter; }
    void SetCenter(glm::vec3 pCenter);
    /// Full size along the local axes.
    glm::vec3 size() const { return mSize; }
    void SetSize(glm::vec3 pSize);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& pScale) override;
    glm::vec3 ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const override;
    glm::vec3 ExtentsInFrame(const glm::vec3& pScale) const override;
    glm::vec3 LocalCenter() const override { return mCenter; }

private:
    glm::vec3 mCenter{0.f};
    glm::vec3 mSize{1.f};
};

} // namespace rk
