/*
 * Spreads activation, shutdown and hit spending over the shared list, so a hit by one part costs
 * the others too. mHasActived is not cleared here, so Active returns early once the group has been
 * activated.
 */
#include "levelplay/HittableAttr.h"

void HittableAttr::InitAttr(HittableGroup pGroupMems) {
    mGroupMembers = JoinHitGroup(std::move(pGroupMems), this);
    IsActive = false;
}

void HittableAttr::Active() {
    if (mHasActived || mGroupMembers == nullptr || mGroupMembers->empty()) return;
    for (HittableAttr* member : *mGroupMembers) {
        if (member == nullptr) continue;
        member->IsActive = true;
        member->mHasActived = true;
    }
}

void HittableAttr::Deactive() {
    if (!mHasActived || mGroupMembers == nullptr || mGroupMembers->empty()) return;
    for (HittableAttr* member : *mGroupMembers) {
        if (member == nullptr) continue;
        member->IsActive = false;
        member->mActiveCount = 0;
    }
}

void HittableAttr::ReduceActiveCount() {
    if (!mHasActived || !IsActive || mGroupMembers == nullptr || mGroupMembers->empty()) return;
    for (HittableAttr* member : *mGroupMembers) {
        if (member == nullptr) continue;
        --member->mActiveCount;
        // A count of 1 drops to 0 and switches the member off; a count of 2 survives one hit.
        if (member->mActiveCount < 1) member->IsActive = false;
    }
}
