/*
 * Holds the kickable state in the object's tag, set before AwakeInit so a derived set-up can still
 * change it.
 */
#include "levelplay/KickableUnit.h"

#include "platform/core/GameObject.h"

void KickableUnit::Awake() {
    gameObject()->SetTag(KICKABLE_TAG);
    AwakeInit();
}

void KickableUnit::Kicked(rk::Transform* /*pKickerTrans*/) {
    if (!mAlwaysKickable) mHasBeenKicked = true;
}

void KickableUnit::EnableKickable(bool pEnable) {
    gameObject()->SetTag(pEnable ? KICKABLE_TAG : UNTAGGED_TAG);
}
