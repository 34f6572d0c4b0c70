#include "screens/PanelLose.h"

#include "foundation/Consts.h"
#include "levelplay/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "progression/GameManager.h"
#include "sdkbridge/ZRBSDKManager.h"

void PanelLose::OnOpen() {
    BasePanel::OnOpen();
    mLeaving = false;
    if (DelayShow* no = mDSNoBtn.Get()) no->SetDelay(static_cast<float>(ConstInt::BUTTON_DELAY));
    Zorbel::ZRBSDKManager::Instance()->LevelEnd(GameManager::Instance()->CurrentLevel(),
                                                Zorbel::StageResult::StageFail);
}

void PanelLose::OnCLickReborn() {
    // Two presses in one frame ask once; nothing waits for the answer, so a reward that never comes
    // leaves both buttons as they were.
    if (mLeaving || mAdRequestFrame == rk::Time::frameCount()) return;
    mAdRequestFrame = rk::Time::frameCount();
    rk::Ref<PanelLose> self(this);
    Zorbel::ZRBSDKManager::Instance()->ShowRewardAd(Zorbel::ZRBRVPositionName::failure_reborn,
                                                    [self](bool s) {
                                                        if (PanelLose* panel = self.Get())
                                                            panel->OnRebborn(s);
                                                    });
}

void PanelLose::OnRebborn(bool s) {
    // A grant that arrives once the screen is closed (revived already) or left must not revive again.
    if (!s || !IsOpened() || mLeaving) return;
    GameManager* game = GameManager::Instance();
    if (PlayerController* player = game->CurPlayer.Get())
        player->Reborn();
    else
        rk::Log::Warning("PanelLose: no player in the level to revive");
    Close();
    Zorbel::ZRBSDKManager::Instance()->LevelStart(game->CurrentLevel());
}

void PanelLose::OnClickNo() {
    if (mLeaving) return;
    mLeaving = true;
    rk::Ref<PanelLose> self(this);
    Zorbel::ZRBSDKManager::Instance()->ShowInterstitialAd(Zorbel::ZRBIVAdPositionName::stage_end, [self] {
        if (PanelLose* panel = self.Get()) panel->onAdCallback();
    });
}

void PanelLose::onAdCallback() {
    GameManager::Instance()->LoadLevel();
}
