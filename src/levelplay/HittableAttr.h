#pragma once

#include "levelplay/HitGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class HittableAttr;

/// The members of one hit group: every member holds the same list.
using HittableGroup = HitGroup<HittableAttr>;

/// Marks a flying body that, while active, knocks down the enemies it reaches. Markers work in groups
/// with one hit budget: a kicked prop is a group of one, a dead enemy's ragdoll parts share one.
class HittableAttr : public rk::Behaviour {
public:
    /// The body can currently hurt enemies.
    bool IsActive = false;

    /// Joins pGroupMems (once) or, without one, starts a group of its own; leaves the marker inert.
    void InitAttr(HittableGroup pGroupMems = nullptr);
    /// Hits left on this marker; owners set it on every member right after InitAttr.
    void SetActiveCount(int pActiveCount) { mActiveCount = pActiveCount; }
    int ActiveCount() const { return mActiveCount; }
    /// Activates the whole group, the first time only.
    void Active();
    /// Ends the group for good: every member inactive with no hits left.
    void Deactive();
    /// Spends one hit of every member; members with none left go inactive.
    void ReduceActiveCount();
    /// The group this marker belongs to (null before InitAttr).
    const HittableGroup& Group() const { return mGroupMembers; }

private:
    int mActiveCount = 0;
    bool mHasActived = false;
    HittableGroup mGroupMembers;
};
