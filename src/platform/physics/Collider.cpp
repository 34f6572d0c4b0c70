/*
 * Links a collider's life to the physics world and answers questions about it in world space.
 * Awake makes it known to the current world, enabling adds it, and disabling or destruction
 * removes it from the world that holds it. Changes to its settings only mark it dirty, leaving the
 * rebuild to that world. The spatial queries work from the transform and the derived class's
 * geometry, not from the Bullet shape.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TransformPose.h"

#include <btBulletCollisionCommon.h>

namespace rk {

Collider::Collider() = default;

Collider::~Collider() {
    if (mWorld != nullptr) mWorld->RemoveCollider(this);
    // Only a world still running is told: one gone already has nothing to count.
    if (mKnownBy != nullptr && PhysicsWorld::Find() == mKnownBy) mKnownBy->ForgetCollider();
}

void Collider::Awake() {
    // Counted from the start, switched on or not: the world keeps room for it.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->KnowCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (mWorld != nullptr) mWorld->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool pTrigger) {
    if (mIsTrigger == pTrigger) return;
    mIsTrigger = pTrigger;
    MarkShapeDirty();
}

void Collider::SetMaterial(std::shared_ptr<const PhysicMaterial> pMaterial) {
    mMaterial = std::move(pMaterial);
    MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
    if (mWorld != nullptr) mWorld->MarkColliderDirty(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The world assigns mBody, so its pending changes are applied before the pointer is read.
    if (mWorld != nullptr) mWorld->Flush();
    return mBody;
}

bt::Pose Collider::WorldFrame() const {
    return bt::WorldPose(*transform(), LocalCenter());
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& pPoint) const {
    const bt::Pose frame = WorldFrame();
    // The frame holds no scale, so it is passed on separately; a mirrored object has negative
    // scale, and sizes must not turn negative.
    const glm::vec3 scale = glm::abs(transform()->lossyScale());
    const glm::vec3 local = glm::inverse(frame.Rotation) * (pPoint - frame.Position);
    return frame.Position + frame.Rotation * ClosestPointInFrame(local, scale);
}

Bounds Collider::bounds() const {
    const bt::Pose frame = WorldFrame();
    const glm::vec3 half = ExtentsInFrame(glm::abs(transform()->lossyScale()));
    const glm::mat3 r = glm::mat3_cast(frame.Rotation);
    Bounds b;
    b.center = frame.Position;
    // Column r[i] is the collider's local axis i in the world, and each adds its absolute share.
    // Half sizes (2, 1, 1) turned 45 degrees about z give an x extent of about 0.707 * 2 + 0.707 *
    // 1 = 2.12.
    for (int axis = 0; axis < 3; ++axis)
        b.extents[axis] =
            std::abs(r[0][axis]) * half.x + std::abs(r[1][axis]) * half.y + std::abs(r[2][axis]) * half.z;
    return b;
}

} // namespace rk
