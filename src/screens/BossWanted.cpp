#include "screens/BossWanted.h"

// FIXME: the declared surface only; the poster arrives with the screens, which replace it.
void BossWanted::InitBoss(bool /*pIsFirstShow*/, const std::string& /*pBossIcon*/) {}
void BossWanted::StartHunting(rk::RectTransform* /*pHuntingTrans*/) {}
void BossWanted::TakeDown() {}
