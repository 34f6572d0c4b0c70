#include "levelplay/HitMapDetector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

#include <algorithm>

void HitMapDetector::InitDetector(HitMapGroup pGroupMems) {
    if (pGroupMems == nullptr) pGroupMems = std::make_shared<std::vector<rk::Ref<HitMapDetector>>>();
    mGroupMembers = std::move(pGroupMems);
    if (std::find(mGroupMembers->begin(), mGroupMembers->end(), this) == mGroupMembers->end())
        mGroupMembers->emplace_back(this);
    mIsActive = false;
}

void HitMapDetector::OnCollisionEnter(const rk::Collision& pCollision) {
    if (mMapDone || !mIsActive || pCollision.gameObject == nullptr) return;
    const int layer = pCollision.gameObject->layer();
    if (layer == MAP_LAYER_A || layer == MAP_LAYER_B) {
        for (HitMapDetector* member : *mGroupMembers)
            if (member != nullptr) member->mMapDone = true;
        // The callback may destroy the body; nothing of this object is touched after it but flags.
        if (DelHit) DelHit(false);
    }
    SwitchOffWhenDone();
}

void HitMapDetector::OnTriggerEnter(rk::Collider* pOther) {
    if (mWaterDone || !mIsActive || pOther == nullptr) return;
    if (pOther->gameObject()->layer() == WATER_LAYER) {
        for (HitMapDetector* member : *mGroupMembers)
            if (member != nullptr) member->mWaterDone = true;
        if (DelHit) DelHit(true);
    }
    SwitchOffWhenDone();
}

void HitMapDetector::SwitchOffWhenDone() {
    if (!mMapDone || !mWaterDone) return;
    for (HitMapDetector* member : *mGroupMembers)
        if (member != nullptr) member->mIsActive = false;
}
