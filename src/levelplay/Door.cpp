/*
 * Sets up a door that blocks navigation until kicked; the base set-up runs first, so the door's
 * own values replace what it left.
 */
#include "levelplay/Door.h"

#include "levelplay/HittableAttr.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Rigidbody.h"

void Door::AwakeInit() {
    NormalKickable::AwakeInit();
    mObstacle = GetComponent<rk::NavMeshObstacle>();
    if (mObstacle != nullptr) {
        mObstacle->Carving = true;
        mObstacle->CarveOnlyStationary = true;
        mObstacle->CarvingTimeToStationary = 5.f;
    }
    // Contacts and gravity do not move a kinematic body, so the door stays in its frame.
    if (mBody != nullptr) mBody->SetIsKinematic(true);
    mHAttr->SetActiveCount(DOOR_HITS);
    mAlwaysKickable = false;
    mKickForce = 80.f;
}

void Door::Kicked(rk::Transform* pKickerTrans) {
    NormalKickable::Kicked(pKickerTrans);
    if (mObstacle != nullptr) mObstacle->SetEnabled(false);
}
