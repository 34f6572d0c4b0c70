#pragma once

#include "levelplay/NormalKickable.h"

namespace rk {
class NavMeshObstacle;
}

/// The door in front of a room: holds still and carves the navigation mesh until it is kicked out of
/// its frame, once.
class Door : public NormalKickable {
public:
    /// Hits a kicked door may deal.
    static constexpr int DOOR_HITS = 2;

    /// Knocks the door out and stops it carving the navigation mesh.
    void Kicked(rk::Transform* pKickerTrans) override;

protected:
    void AwakeInit() override;

    rk::Ref<rk::NavMeshObstacle> mObstacle;
};
