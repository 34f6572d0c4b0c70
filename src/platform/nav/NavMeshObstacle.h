#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace rk {

/// The outline a NavMeshObstacle cuts.
enum class NavMeshObstacleShape { Box, Capsule };

/// A movable blocker. With Carving on it cuts its outline out of the navmesh (through the tile
/// cache), so agents path around it; switched off, deactivated or destroyed, the hole closes.
/// A newly enabled carving obstacle counts as stationary and carves at once.
class NavMeshObstacle final : public Behaviour {
public:
    NavMeshObstacleShape Shape = NavMeshObstacleShape::Box;
    /// Centre in local space; box size (full, local); capsule radius and height.
    glm::vec3 Center{0.f};
    glm::vec3 Size{1.f};
    float Radius = 0.5f;
    float Height = 2.f;
    /// Cuts the navmesh. Without it the obstacle changes nothing.
    bool Carving = false;
    /// Cuts only while it stands still: moving lifts the cut, resting CarvingTimeToStationary seconds
    /// of game time cuts again.
    bool CarveOnlyStationary = true;
    /// Movement (m) that counts as moving; a carve also follows a non-stationary obstacle this often.
    float CarvingMoveThreshold = 0.1f;
    float CarvingTimeToStationary = 0.5f;

    /// True while its cut is in the navmesh (or queued for the next tile rebuild).
    bool isCarving() const { return mCarveRef != 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    unsigned int mCarveRef = 0;
    glm::vec3 mCarvedPosition{0.f};
    glm::vec3 mLastPosition{0.f};
    float mStillTime = 0.f;
    bool mMoving = false;
};

} // namespace rk
