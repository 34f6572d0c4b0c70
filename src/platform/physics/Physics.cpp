/*
 * Static front for the running engine's PhysicsWorld: each call looks the world up afresh through
 * PhysicsWorld::Current and forwards to it, so no state is kept here. Current returns null when no
 * engine runs; setters then do nothing, while getters and queries answer with a default or with
 * nothing found.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace rk {

glm::vec3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr ? world->gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const glm::vec3& pGravity) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(pGravity);
}

void Physics::IgnoreLayerCollision(int pA, int pB, bool pIgnore) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->IgnoreLayerCollision(pA, pB, pIgnore);
}

bool Physics::GetIgnoreLayerCollision(int pA, int pB) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world the answer is false, so the layers count as colliding; the world says the
    // same for a layer outside 0 to 31.
    return world != nullptr && world->GetIgnoreLayerCollision(pA, pB);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world == nullptr || world->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool pHit) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetQueriesHitTriggers(pHit);
}

bool Physics::Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection, float pMaxDistance,
                      int pLayerMask, QueryTriggerInteraction pTriggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr &&
           world->Raycast(pOrigin, pDirection, nullptr, pMaxDistance, pLayerMask, pTriggers);
}

bool Physics::Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection, RaycastHit& pHit,
                      float pMaxDistance, int pLayerMask, QueryTriggerInteraction pTriggers) {
    // The world writes the hit only when the ray strikes something, so without this a reused
    // struct would keep its old collider after a miss.
    pHit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr &&
           world->Raycast(pOrigin, pDirection, &pHit, pMaxDistance, pLayerMask, pTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& pCenter, float pRadius, int pLayerMask,
                                              QueryTriggerInteraction pTriggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(pCenter, pRadius, out, pLayerMask, pTriggers);
    return out;
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& pCenter, float pRadius, std::vector<Collider*>& pResults,
                                   int pLayerMask, QueryTriggerInteraction pTriggers) {
    // Cleared before the lookup, so the list matches the returned 0 even without a world.
    pResults.clear();
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr ? world->OverlapSphere(pCenter, pRadius, pResults, pLayerMask, pTriggers) : 0;
}

void Physics::SyncTransforms() {
    // Flush rebuilds what is marked dirty; an object that merely moved is picked up by the sync
    // before the next step.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Flush();
}

} // namespace rk
