#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/BulletMath.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace rk {

class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;

/// Base of the shapes that take part in physics. A collider belongs to the nearest Rigidbody on its
/// object or above it (it then moves with that body), or is static geometry. A trigger reports
/// overlaps instead of colliding. Switching a collider off, or deactivating or destroying its object,
/// takes it out of the world and raises the exit events of whatever it touched.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    /// True for a volume that reports overlaps and never pushes anything.
    bool isTrigger() const { return mIsTrigger; }
    void SetIsTrigger(bool pTrigger);
    /// Friction and bounciness; null means the default surface (friction 0.6, no bounce).
    const std::shared_ptr<const PhysicMaterial>& material() const { return mMaterial; }
    void SetMaterial(std::shared_ptr<const PhysicMaterial> pMaterial);
    /// The body this collider moves with, or null for static geometry (valid once in the world).
    Rigidbody* attachedRigidbody() const;
    /// The point of the collider nearest to pPoint; pPoint itself when it is inside.
    glm::vec3 ClosestPoint(const glm::vec3& pPoint) const;
    /// The world-space box around the collider.
    Bounds bounds() const;
    /// The collider's frame in the world: the object's rotation at its transformed centre.
    bt::Pose WorldFrame() const;

    /// The Bullet object that stands for this collider alone (triggers and static geometry), or null.
    btCollisionObject* bulletObject() const { return mObject.get(); }
    /// The Bullet shape built for this collider, or null before it is in the world.
    btCollisionShape* bulletShape() const { return mShape.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Builds the Bullet shape, scaled, centred on the collider's frame.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& pScale) = 0;
    /// The nearest point of the shape to pPoint, both in the collider's frame with scale applied.
    virtual glm::vec3 ClosestPointInFrame(const glm::vec3& pPoint, const glm::vec3& pScale) const = 0;
    /// Half sizes of the shape's box in the collider's frame with scale applied.
    virtual glm::vec3 ExtentsInFrame(const glm::vec3& pScale) const = 0;
    /// The shape's centre in the object's local space.
    virtual glm::vec3 LocalCenter() const { return glm::vec3(0.f); }
    /// Asks the world to rebuild this collider's shape (a size or centre changed).
    void MarkShapeDirty();
    /// The body being built around this collider (inside CreateShape), without bringing the world up to date.
    Rigidbody* ownerBody() const { return mBody; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool mIsTrigger = false;
    std::shared_ptr<const PhysicMaterial> mMaterial;

    // World bookkeeping (owned by PhysicsWorld).
    PhysicsWorld* mWorld = nullptr;
    /// The world that counts this collider among those that may join it, switched off or not.
    PhysicsWorld* mKnownBy = nullptr;
    std::unique_ptr<btCollisionShape> mShape;
    /// The object of a trigger or static collider; null while part of a body's shape.
    std::unique_ptr<btCollisionObject> mObject;
    /// The body whose shape holds this collider, or the body a standalone trigger moves with.
    Rigidbody* mBody = nullptr;
    bool mInBodyShape = false;
    bool mDirty = false;
    int mLayer = 0;
    bt::Pose mLastFrame;
    /// The object's world-pose count when mLastFrame was taken.
    uint32_t mFrameVersion = 0;
    bool mFrameVersionKnown = false;
    /// A trigger's last step tested against bodies at rest: the one after it moved or was re-layered,
    /// or anything joined the world. A still trigger finds nothing new among sleeping bodies.
    int64_t mTestThrough = 0;
};

} // namespace rk
