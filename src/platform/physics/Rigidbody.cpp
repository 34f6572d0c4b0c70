/*
 * Passes calls on a body component to its Bullet body and reads Bullet's state back in terms of
 * the object. Setters store the new value first and then ask the world to refresh the body, so
 * they also work while there is no world. Velocity, force and sleep calls go through Built(),
 * which flushes waiting world changes before the body is used. Without a Bullet body, velocities
 * wait in the pending fields and forces are dropped. Once built, a kinematic body ignores pushes
 * and velocity writes, because its transform drives it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace rk {

// Defined here because the unique_ptr members need the full Bullet types, which the header only
// forward-declares.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so the body has to leave it while its own members are
    // still alive.
    if (mWorld != nullptr) mWorld->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (mWorld != nullptr) mWorld->RemoveBody(this);
}

// Flushing comes before mBody is read because a flush may build the body. The result is null while
// there is none, so callers must check it.
btRigidBody* Rigidbody::Built() const {
    if (mWorld != nullptr) mWorld->Flush();
    return mBody.get();
}

void Rigidbody::SetMass(float pMass) {
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negative masses; isfinite then refuses infinity.
    if (!(pMass > 0.f) || !std::isfinite(pMass)) {
        Log::Errorf("Rigidbody '{}': mass must be above 0, got {}; kept {}", name(), pMass, mMass);
        return;
    }
    mMass = pMass;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetIsKinematic(bool pKinematic) {
    // An unchanged value returns early, which spares the body being re-added to the world.
    if (mIsKinematic == pKinematic) return;
    mIsKinematic = pKinematic;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetUseGravity(bool pUseGravity) {
    mUseGravity = pUseGravity;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetDrag(float pDrag) {
    mDrag = pDrag;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetAngularDrag(float pDrag) {
    mAngularDrag = pDrag;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetFreezeRotation(bool pFreeze) {
    mFreezeRotation = pFreeze;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode pMode) {
    mDetectionMode = pMode;
    if (mWorld != nullptr) mWorld->RefreshBody(this);
}

glm::vec3 Rigidbody::velocity() const {
    if (const btRigidBody* rb = Built()) {
        // Bullet leaves a follow-only body asleep, so its stored velocity is not the object's
        // motion; the world works that out on request, linear and angular together.
        if (!mFollowOnly) return bt::ToGlm(rb->getLinearVelocity());
        btVector3 linear, angular;
        mWorld->FollowedVelocity(this, linear, angular);
        return bt::ToGlm(linear);
    }
    return mPendingVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& pVelocity) {
    btRigidBody* rb = Built();
    if (rb == nullptr) {
        mPendingVelocity = pVelocity;
        return;
    }
    if (mIsKinematic) return;
    rb->setLinearVelocity(bt::ToBt(pVelocity));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without this.
    rb->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (const btRigidBody* rb = Built()) {
        if (!mFollowOnly) return bt::ToGlm(rb->getAngularVelocity());
        btVector3 linear, angular;
        mWorld->FollowedVelocity(this, linear, angular);
        return bt::ToGlm(angular);
    }
    return mPendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& pVelocity) {
    btRigidBody* rb = Built();
    if (rb == nullptr) {
        mPendingAngularVelocity = pVelocity;
        return;
    }
    if (mIsKinematic) return;
    rb->setAngularVelocity(bt::ToBt(pVelocity));
    rb->activate(true);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (const btRigidBody* rb = Built()) return bt::ToGlm(rb->getCenterOfMassPosition());
    return transform()->position();
}

glm::vec3 Rigidbody::position() const {
    // The Bullet body sits at the collider's frame, so the offset is undone to get the object's
    // pose. With an unrotated offset of (0, 1, 0), a body at (0, 3, 0) gives an object at (0, 2,
    // 0).
    if (const btRigidBody* rb = Built())
        return (bt::Pose::FromBullet(rb->getWorldTransform()) * mOffset.Inverse()).Position;
    return transform()->position();
}

glm::quat Rigidbody::rotation() const {
    if (const btRigidBody* rb = Built())
        return (bt::Pose::FromBullet(rb->getWorldTransform()) * mOffset.Inverse()).Rotation;
    return transform()->rotation();
}

void Rigidbody::MovePosition(const glm::vec3& pPosition) {
    // Only the transform is written; the Bullet body is not touched here.
    transform()->SetPosition(pPosition);
}

void Rigidbody::MoveRotation(const glm::quat& pRotation) {
    transform()->SetRotation(pRotation);
}

// Needs a built body and does not wake it; AddForce sees to both.
void Rigidbody::ApplyVelocityChange(const glm::vec3& pDelta) {
    mBody->setLinearVelocity(mBody->getLinearVelocity() + bt::ToBt(pDelta));
}

void Rigidbody::AddForce(const glm::vec3& pForce, ForceMode pMode) {
    btRigidBody* rb = Built();
    if (rb == nullptr || mIsKinematic) return;
    switch (pMode) {
    case ForceMode::Force:
        rb->applyCentralForce(bt::ToBt(pForce));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass again, so mass cancels out: 3 m/s² on a 2 kg body is applied as 6
        // N.
        rb->applyCentralForce(bt::ToBt(pForce * mMass));
        break;
    case ForceMode::Impulse:
        rb->applyCentralImpulse(bt::ToBt(pForce));
        break;
    case ForceMode::VelocityChange:
        ApplyVelocityChange(pForce);
        break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& pTorque, ForceMode pMode) {
    btRigidBody* rb = Built();
    if (rb == nullptr || mIsKinematic) return;
    const btVector3 t = bt::ToBt(pTorque);
    switch (pMode) {
    case ForceMode::Force:
        rb->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse inertia gives the world inertia tensor, which turns an angular
        // acceleration into the torque that produces it.
        rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // Setting the velocity directly bypasses Bullet's angular factor, so it is applied here to
        // keep locked axes still.
        rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& pForce, const glm::vec3& pPosition, ForceMode pMode) {
    btRigidBody* rb = Built();
    if (rb == nullptr || mIsKinematic) return;
    // Bullet takes the point relative to the centre of mass. A force of (10, 0, 0) applied 1 m
    // above it adds a torque of (0, 0, -10).
    const btVector3 rel = bt::ToBt(pPosition) - rb->getCenterOfMassPosition();
    const bool massless = pMode == ForceMode::Acceleration || pMode == ForceMode::VelocityChange;
    const btVector3 f = bt::ToBt(massless ? pForce * mMass : pForce);
    if (pMode == ForceMode::Force || pMode == ForceMode::Acceleration)
        rb->applyForce(f, rel);
    else
        rb->applyImpulse(f, rel);
    rb->activate(true);
}

void Rigidbody::AddExplosionForce(float pForce, const glm::vec3& pPosition, float pRadius, float pUpwards,
                                  ForceMode pMode) {
    btRigidBody* rb = Built();
    if (rb == nullptr || mIsKinematic) return;
    const glm::vec3 center = bt::ToGlm(rb->getCenterOfMassPosition());
    const float distance = glm::length(center - pPosition);
    // Range and falloff use the real blast point, not the lowered one. At radius 10 and distance 3
    // the falloff is 0.7; exactly at the radius it is 0, yet the body is still woken.
    if (pRadius > 0.f && distance > pRadius) return;
    const float falloff = pRadius > 0.f ? 1.f - distance / pRadius : 1.f;
    // The upwards modifier pretends the blast happened lower, which tilts the push upward.
    glm::vec3 origin = pPosition;
    origin.y -= pUpwards;
    glm::vec3 direction = center - origin;
    const float length = glm::length(direction);
    // A blast right at the centre has no direction, so it pushes straight up instead of dividing
    // by zero. With the blast 3 m to the side and pUpwards 4, the direction is 3 across and 4 up
    // over 5, or (0.6, 0.8).
    direction = length > 1e-6f ? direction / length : glm::vec3(0.f, 1.f, 0.f);
    AddForce(direction * (pForce * falloff), pMode);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* rb = Built();
    // A follow-only body is asleep to Bullet only: it follows its object every step.
    return rb != nullptr && rb->getActivationState() == ISLAND_SLEEPING && !mFollowOnly;
}

void Rigidbody::Sleep() {
    btRigidBody* rb = Built();
    if (rb == nullptr || mIsKinematic) return;
    // Velocities are cleared first, so a later wake does not resume the old motion.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = Built(); rb != nullptr && !mIsKinematic) rb->activate(true);
}

} // namespace rk
