#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace rk {

class NavSystem;

/// Walks its object over the navmesh toward a destination, in game time, avoiding other agents.
/// Switched off (or deactivated) it leaves the crowd and stops moving the transform. When something
/// else moves the transform (a tween, level code), the agent takes the new place as its own; moved
/// away from the mesh (a hop) it is off the navmesh until it comes back near it.
class NavMeshAgent final : public Behaviour {
public:
    /// Top speed (m/s); at 0 the agent stands still.
    float Speed = 3.5f;
    /// Speed change per second (m/s²).
    float Acceleration = 8.f;
    /// Turning speed in degrees per second when UpdateRotation is on.
    float AngularSpeed = 120.f;
    /// The agent stops this far from the destination.
    float StoppingDistance = 0.f;
    /// Body size used for avoidance.
    float Radius = 0.5f;
    float Height = 2.f;
    /// Turns the object to face where it walks.
    bool UpdateRotation = true;

    /// Sets the point to walk to (snapped to the navmesh); ignored, returning false, while the agent
    /// is not on the navmesh or no navmesh point is near pTarget.
    bool SetDestination(const glm::vec3& pTarget);
    /// True while the agent stands on the live navmesh.
    bool isOnNavMesh() const;
    /// Moves the agent (and its transform) to pPosition at once, dropping its path; false when no
    /// navmesh point is near.
    bool Warp(const glm::vec3& pPosition);
    /// Drops the destination; the agent slows to a stop.
    void ResetPath();
    /// Holds the agent on its path (true) or lets it walk again (false).
    bool isStopped() const { return mStopped; }
    void SetIsStopped(bool pStopped) { mStopped = pStopped; }
    /// Path length still to walk (0 without a destination).
    float remainingDistance() const;
    /// True while it has a destination it has not reached.
    bool hasPath() const { return mHasDestination; }
    /// The destination on the navmesh.
    glm::vec3 destination() const { return mDestination; }
    /// Current velocity (m/s).
    glm::vec3 velocity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    // The system this agent is registered with (null while switched off).
    NavSystem* mSystem = nullptr;
    int mCrowdIndex = -1;
    // On the navmesh but out of the crowd while at rest out of every walker's reach.
    bool mParked = false;
    bool mStopped = false;
    bool mHasDestination = false;
    glm::vec3 mDestination{0.f};
    glm::vec3 mRequestedTarget{0.f}; // the point last asked for, before snapping to the mesh
    glm::vec3 mLastWritten{0.f};
    // Where the agent last tried to get onto the mesh; an off-mesh agent tries again once moved.
    glm::vec3 mLastPlaceTry{0.f};
    // The parameters last given to the crowd, so changed fields are pushed once.
    float mPushedSpeed = -1.f, mPushedAcceleration = -1.f, mPushedRadius = -1.f, mPushedHeight = -1.f;
};

} // namespace rk
