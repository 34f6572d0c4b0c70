#pragma once

#include "levelplay/HitGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>

class HitMapDetector;

/// The members of one detector group: every member holds the same list.
using HitMapGroup = HitGroup<HitMapDetector>;

/// Sits on a falling body's parts and reports, once per group, the first contact with the map and
/// the first fall into water.
class HitMapDetector : public rk::Behaviour {
public:
    /// The map layers a part can land on.
    static constexpr int MAP_LAYER_A = 9;
    static constexpr int MAP_LAYER_B = 10;
    /// The layer of water volumes.
    static constexpr int WATER_LAYER = 11;

    /// Called with true for water, false for the map.
    std::function<void(bool)> DelHit;

    /// Joins pGroupMems (once) or, without one, starts a group of its own; leaves the detector inactive.
    void InitDetector(HitMapGroup pGroupMems = nullptr);
    /// Starts evaluating contacts.
    void Active() { mIsActive = true; }
    bool IsActive() const { return mIsActive; }
    /// The group has reported its map contact / its water contact.
    bool MapDone() const { return mMapDone; }
    bool WaterDone() const { return mWaterDone; }

    void OnCollisionEnter(const rk::Collision& pCollision) override;
    void OnTriggerEnter(rk::Collider* pOther) override;

private:
    void SwitchOffWhenDone();

    HitMapGroup mGroupMembers;
    bool mIsActive = false;
    bool mMapDone = false;
    bool mWaterDone = false;
};
