#include "levelplay/HittableAttr.h"

#include <algorithm>

void HittableAttr::InitAttr(HittableGroup pGroupMems) {
    if (pGroupMems == nullptr) pGroupMems = std::make_shared<std::vector<rk::Ref<HittableAttr>>>();
    mGroupMembers = std::move(pGroupMems);
    if (std::find(mGroupMembers->begin(), mGroupMembers->end(), this) == mGroupMembers->end())
        mGroupMembers->emplace_back(this);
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
        if (member->mActiveCount < 1) member->IsActive = false;
    }
}
