/*
 * Applies one spot's state to its tween, marks and poster. Each mark is set both ways, so a spot
 * can be set up again for another level.
 */
#include "screens/LevelSpot.h"

#include "platform/core/Log.h"
#include "progression/GameManager.h"
#include "screens/ScreenUtil.h"

void LevelSpot::InitSpot(bool pIsCurrent, bool pHasPassed, bool pIsBoss, const std::string& pBossIcon) {
    if (rk::TweenPlayer* tween = mDTCurrent.Get()) {
        if (pIsCurrent)
            tween->Play();
        else
            tween->Pause();
    }
    screens::SetShown(mGoPassedSign, pHasPassed);
    screens::SetShown(mGoNormalSpot, !pIsBoss);
    screens::SetShown(mGoBossSpot, pIsBoss);
    if (!pIsBoss) return;
    // Called without a level, the test looks at the current level, not at the level this spot
    // stands for.
    if (BossWanted* boss = mBoss.Get())
        boss->InitBoss(GameManager::Instance()->IsFirstMeetBossLevel(), pBossIcon);
    else
        rk::Log::Errorf("LevelSpot '{}': a boss spot without its poster (mBoss)", name());
}
