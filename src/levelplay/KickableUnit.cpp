#include "levelplay/KickableUnit.h"

#include "platform/core/GameObject.h"

// FIXME: Kicked is the declared surface only; kicks arrive with level play.
void KickableUnit::Kicked(rk::Transform* /*pKickerTrans*/) {}

void KickableUnit::EnableKickable(bool pEnable) {
    gameObject()->SetTag(pEnable ? KICKABLE_TAG : UNTAGGED_TAG);
}
