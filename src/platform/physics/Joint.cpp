/*
 * Adds joints to the physics world and removes them as they are switched on and off, and supplies
 * the axis helper that derived joints use for their frames.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace rk {

Joint::Joint() = default;

Joint::~Joint() {
    if (mWorld != nullptr) mWorld->RemoveJoint(this);
}

void Joint::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddJoint(this);
}

void Joint::OnDisable() {
    if (mWorld != nullptr) mWorld->RemoveJoint(this);
}

void Joint::Reconnect() {
    // Cleared even outside a world, so an old frame is not kept for the next time the joint is
    // added.
    mConnectedFrameKnown = false;
    if (mWorld == nullptr) return;
    mWorld->DestroyConstraint(this);
    mWorld->MarkJointDirty(this);
}

namespace detail {

void Orthonormalize(glm::vec3& pX, glm::vec3& pZ) {
    pX = glm::length(pX) > 1e-6f ? glm::normalize(pX) : glm::vec3(1.f, 0.f, 0.f);
    pZ -= pX * glm::dot(pX, pZ);
    // Nothing usable is left when pZ was zero or parallel to pX, so Bullet supplies a
    // perpendicular; otherwise (1, 0, 1) against x becomes (0, 0, 1).
    if (glm::length(pZ) < 1e-6f) {
        btVector3 y, z;
        btPlaneSpace1(bt::ToBt(pX), y, z);
        pZ = bt::ToGlm(z);
    }
    pZ = glm::normalize(pZ);
}

} // namespace detail

} // namespace rk
