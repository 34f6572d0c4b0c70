#pragma once

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshBuilder.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

struct dtCrowdAgent;

namespace rk {

class NavMeshAgent;
class NavMeshObstacle;

/// The live navmesh of the loaded level: its tile cache, path queries and the crowd that moves the
/// agents. Runs in OnTweens, after Update (so a destination set this frame acts this frame) and
/// before LateUpdate (so cameras follow the moved agents); obstacle carves are brought up to date
/// first, then the crowd steps in game time.
class NavSystem final : public EngineSystem {
public:
    /// Most agents that can walk at once.
    static constexpr int MAX_AGENTS = 64;

    NavSystem();
    ~NavSystem() override;

    /// Makes a bake the live navmesh, replacing any other; agents place themselves on it again.
    /// pOwner (a surface) lets ClearNavMesh tell its mesh from a newer one. False when it cannot be made
    /// live.
    bool SetNavMesh(std::shared_ptr<const NavMeshData> pData, const void* pOwner = nullptr);
    /// Drops the live navmesh when pOwner made it (null: whoever made it); agents go off-mesh.
    void ClearNavMesh(const void* pOwner = nullptr);
    bool HasNavMesh() const { return mLive != nullptr; }
    /// The bake that is live, or null.
    std::shared_ptr<const NavMeshData> NavMesh() const;

    /// The nearest navmesh point within pMaxDistance (on each axis) of pPoint; false when none.
    bool SamplePosition(const glm::vec3& pPoint, float pMaxDistance, glm::vec3& pOut) const;
    /// The corners of the path from pFrom to pTo (both first snapped to the mesh); false when the
    /// mesh does not connect them.
    bool CalculatePath(const glm::vec3& pFrom, const glm::vec3& pTo, std::vector<glm::vec3>& pCorners) const;
    /// Applies obstacle changes to the tiles now (the frame update does this too).
    void UpdateObstacles();
    /// Avoidance velocities the crowd sampled in its last step (a measure of its work).
    int VelocitySampleCount() const;
    /// Agents the crowd steps; resting agents out of every walking agent's reach are left out.
    int SteppedAgentCount() const;

    void OnTweens() override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    struct Live;

    void Register(NavMeshAgent* pAgent);
    void Unregister(NavMeshAgent* pAgent);
    void Register(NavMeshObstacle* pObstacle);
    void Unregister(NavMeshObstacle* pObstacle);

    /// Puts an agent into the crowd at its transform; it stays out (off-mesh) when no polygon is near.
    void Place(NavMeshAgent& pAgent, bool pSnapTransform);
    void Remove(NavMeshAgent& pAgent);
    bool RequestTarget(NavMeshAgent& pAgent, const glm::vec3& pTarget);
    void PushParams(NavMeshAgent& pAgent);
    void ResetTarget(NavMeshAgent& pAgent);
    /// The crowd's record of an agent, or null when it is not in the crowd.
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& pAgent) const;
    void UpdateObstacleStates(float pDeltaTime);
    void RemoveCarve(NavMeshObstacle& pObstacle);
    void StepAgents(float pDeltaTime);
    /// Held, with no destination and at rest.
    bool IsIdle(const NavMeshAgent& pAgent) const;
    /// Takes idle agents out of walking agents' reach out of the crowd, and puts back those a walker nears.
    void ParkIdleAgents(float pDeltaTime);

    struct Walker {
        glm::vec3 Position;
        float Range;
        float Reach;
    };

    std::unique_ptr<Live> mLive;
    std::vector<NavMeshAgent*> mAgents;
    std::vector<NavMeshObstacle*> mObstacles;
    std::vector<Walker> mWalkers;
};

} // namespace rk
