/*
 * Switches the indicators of the in-game display as the level calls for them. StartGame has to run
 * before TakeBoss on a boss level, because it takes over the main screen's poster that TakeBoss
 * then animates. The hit flash ends by its own timer, whereas a full bullet-time bar hides
 * nothing: EndBTCounter does that.
 */
#include "screens/PanelGame.h"

#include "foundation/GameConfig.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "progression/GameManager.h"
#include "screens/PanelDebug.h"
#include "screens/PanelMain.h"
#include "screens/ScreenUtil.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <string>

void PanelGame::Awake() {
    rk::Button* debug = mBtnDebug.Get();
    if (debug == nullptr) return;
    rk::Ref<PanelGame> self(this);
    debug->onClick.AddListener([self] {
        if (PanelGame* panel = self.Get()) panel->OnClickDebug();
    });
    debug->gameObject()->SetActive(GameConfig::Instance()->IsDebug);
}

void PanelGame::OnOpen() {
    BasePanel::OnOpen();
    screens::SetShown(mGoBTIndicator, false);
}

void PanelGame::StartGame() {
    GameManager* game = GameManager::Instance();
    const int level = game->CurrentLevel();
    mIsBossLevel = game->IsBossLevel(level);
    if (mIsBossLevel) {
        UIManager* ui = UIManager::Instance();
        PanelMain* main = ui != nullptr ? ui->GetUI<PanelMain>() : nullptr;
        // PanelMain fills CurrentBoss while it lays out its level path, so the main screen must
        // have been opened before play starts.
        mBoss = main != nullptr ? main->CurrentBoss.Get() : nullptr;
        if (BossWanted* boss = mBoss.Get())
            boss->StartHunting(mRectBoss.Get());
        else
            rk::Log::Warningf("PanelGame: level {} is a boss level but the main screen has no poster", level);
    }
    Zorbel::ZRBSDKManager::Instance()->LevelStart(level);
}

void PanelGame::UpdateEnemyCount(int pEnemyCount, bool pIsLast) {
    if (rk::Text* count = mTxtEnemyCount.Get()) count->SetText(std::to_string(pEnemyCount));
    // At 0 enemies the last room keeps its counter and gets no hint, while an earlier room swaps
    // the counter for the hint.
    screens::SetShown(mGoEnemyCount, pIsLast || pEnemyCount > 0);
    screens::SetShown(mGoToNextRoom, pEnemyCount == 0 && !pIsLast);
}

void PanelGame::HitBlink() {
    screens::SetShown(mGoHitMask, true);
    // Without the cancel, the earlier hit's timer would hide the mask too soon: hits at 0 and 0.06
    // s would end the flash at 0.1 s instead of 0.16 s.
    CancelInvoke("HideHit");
    Invoke("HideHit", HIT_BLINK_SECONDS, [this] { HideHit(); });
}

void PanelGame::HideHit() {
    screens::SetShown(mGoHitMask, false);
}

void PanelGame::TakeBoss() {
    if (BossWanted* boss = mBoss.Get()) boss->TakeDown();
}

void PanelGame::StartBTCounter(float pSeconds) {
    screens::SetShown(mGoBTIndicator, true);
    if (rk::Image* bar = mImgBTBar.Get()) {
        // An earlier fill must stop before the reset, or it would go on writing its own values to
        // the bar.
        rk::Tweens::Kill(bar, false);
        bar->SetFillAmount(0.f);
        rk::Ref<rk::Image> weak(bar);
        // A bar that is gone reads as 1, the end value. The fill is linear, so its length shows
        // the share of pSeconds that has passed.
        rk::Tweens::To([weak] { return weak ? weak->fillAmount() : 1.f; },
                       [weak](float pValue) {
                           if (weak) weak->SetFillAmount(pValue);
                       },
                       1.f, pSeconds)
            .SetEase(rk::Ease::Linear)
            .SetUpdate(true)
            .SetTarget(bar);
    }
    screens::SetShown(mGoTap, true);
}

void PanelGame::EndBTCounter() {
    screens::SetShown(mGoBTIndicator, false);
    // A counter ended early would otherwise leave its fill running behind the hidden indicator.
    if (rk::Image* bar = mImgBTBar.Get()) rk::Tweens::Kill(bar, false);
    screens::SetShown(mGoTap, false);
}

void PanelGame::OnClickDebug() {
    if (UIManager* ui = UIManager::Instance()) ui->OpenUI<PanelDebug>();
}
