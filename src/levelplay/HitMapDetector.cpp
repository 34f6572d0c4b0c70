/*
 * Turns physics contacts into one map report and one water report for a group that shares a list.
 * Each handler writes its done flag to the listed members before it runs DelHit. InitDetector has
 * to come first and Active after it, because contacts on an inactive detector are dropped.
 */
#include "levelplay/HitMapDetector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

void HitMapDetector::InitDetector(HitMapGroup pGroupMems) {
    mGroupMembers = JoinHitGroup(std::move(pGroupMems), this);
    mIsActive = false;
}

void HitMapDetector::OnCollisionEnter(const rk::Collision& pCollision) {
    if (mMapDone || !mIsActive || pCollision.gameObject == nullptr) return;
    const int layer = pCollision.gameObject->layer();
    if (layer == MAP_LAYER_A || layer == MAP_LAYER_B) {
        // Flagging comes before the callback, so a second part landing later finds mMapDone set
        // and stays silent.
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

// A map contact alone keeps the group active, so water can still be reported afterwards.
void HitMapDetector::SwitchOffWhenDone() {
    if (!mMapDone || !mWaterDone) return;
    for (HitMapDetector* member : *mGroupMembers)
        if (member != nullptr) member->mIsActive = false;
}
