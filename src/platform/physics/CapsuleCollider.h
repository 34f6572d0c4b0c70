#pragma once

#include "platform/physics/Collider.h"

namespace rk {

/// A capsule along one local axis: height is the full length, caps included.
class CapsuleCollider final : public Collider {
public:
    /// Centre in the object's local space.
    glm::vec3 center() const { return mCenter; }
    void SetCenter(glm::vec3 pCenter);
    /// Radius of the caps and the body.
    float radius() const { return mRadius; }
    void SetRadius(float pRadius);
    /// Full length including both caps (never shorter than the diameter).
    float height() const { return mHeight; }
    void SetHeight(float pHeight);
    /// The local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction() const { return mDirection; }
    void SetDirection(int pDirection);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& pScale) override;
    glm::vec3 ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const override;
    glm::vec3 ExtentsInFrame(const glm::vec3& pScale) const override;
    glm::vec3 LocalCenter() const override { return mCenter; }

private:
    /// Scaled radius and half the distance between the cap centres.
    void Scaled(const glm::vec3& pScale, float& pRadius, float& pHalfSegment) const;
    glm::vec3 mCenter{0.f};
    float mRadius = 0.5f;
    float mHeight = 2.f;
    int mDirection = 1;
};

} // namespace rk
