/*
 * Connects an agent component to the NavSystem: enabling registers it, and destination, warp and
 * reset requests go through the system pointer. Path length and velocity are read live from the
 * Detour crowd agent the system looks up, and are zero when there is none.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <glm/geometric.hpp>

namespace rk {

void NavMeshAgent::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->GetSystem<NavSystem>().Register(this);
}

void NavMeshAgent::OnDisable() {
    if (NavSystem* system = mSystem) system->Unregister(this);
}

bool NavMeshAgent::isOnNavMesh() const {
    return mCrowdIndex >= 0 || mParked;
}

bool NavMeshAgent::SetDestination(const glm::vec3& pTarget) {
    NavSystem* system = mSystem;
    if (system == nullptr || !isOnNavMesh()) return false;
    return system->RequestTarget(*this, pTarget);
}

bool NavMeshAgent::Warp(const glm::vec3& pPosition) {
    // The path is dropped and the transform moved even when the call then returns false.
    mHasDestination = false;
    transform()->SetPosition(pPosition);
    NavSystem* system = mSystem;
    if (system == nullptr || !isActiveAndEnabled()) return false;
    system->Place(*this, true);
    return isOnNavMesh();
}

void NavMeshAgent::ResetPath() {
    mHasDestination = false;
    if (NavSystem* system = mSystem) system->ResetTarget(*this);
}

float NavMeshAgent::remainingDistance() const {
    NavSystem* system = mSystem;
    const dtCrowdAgent* a = system != nullptr && mHasDestination ? system->CrowdAgent(*this) : nullptr;
    if (a == nullptr) return 0.f;
    const glm::vec3 position(a->npos[0], a->npos[1], a->npos[2]);
    // Until the crowd has a valid target and corners to steer by, the straight line to the
    // destination is the estimate.
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0)
        return glm::length(mDestination - position);
    // From (0,0,0) over corners (3,0,0) and (3,0,4) to a destination at (3,0,10), with no end flag
    // on the last corner, this gives 3 + 4 + 6 = 13.
    float total = 0.f;
    glm::vec3 previous = position;
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 corner(a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]);
        total += glm::length(corner - previous);
        previous = corner;
    }
    // The crowd keeps only the next few corners; the rest is taken as straight.
    if ((a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) == 0)
        total += glm::length(mDestination - previous);
    return total;
}

glm::vec3 NavMeshAgent::velocity() const {
    NavSystem* system = mSystem;
    const dtCrowdAgent* a = system != nullptr ? system->CrowdAgent(*this) : nullptr;
    if (a == nullptr) return glm::vec3(0.f);
    return {a->vel[0], a->vel[1], a->vel[2]};
}

} // namespace rk
