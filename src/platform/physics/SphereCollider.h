#pragma once

#include "platform/physics/Collider.h"

namespace rk {

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
public:
    /// Centre in the object's local space.
    glm::vec3 center() const { return mCenter; }
    void SetCenter(glm::vec3 pCenter);
    /// Radius in the object's local units.
    float radius() const { return mRadius; }
    void SetRadius(float pRadius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& pScale) override;
    glm::vec3 ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const override;
    glm::vec3 ExtentsInFrame(const glm::vec3& pScale) const override;
    glm::vec3 LocalCenter() const override { return mCenter; }

private:
    float ScaledRadius(const glm::vec3& pScale) const;
    glm::vec3 mCenter{0.f};
    float mRadius = 0.5f;
};

} // namespace rk
