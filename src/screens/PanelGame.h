#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/BasePanel.h"
#include "screens/BossWanted.h"

/// The in-game display: the level start report, the enemy counter and the next-room hint, the hit
/// flash, the boss's poster and the bullet-time bar.
class PanelGame : public BasePanel {
public:
    /// Seconds the hit mask stays on after the last hit.
    static constexpr float HIT_BLINK_SECONDS = 0.1f;

    rk::Ref<rk::GameObject> mGoHitMask;
    rk::Ref<rk::GameObject> mGoEnemyCount;
    rk::Ref<rk::GameObject> mGoToNextRoom;
    rk::Ref<rk::GameObject> mGoBTIndicator;
    rk::Ref<rk::GameObject> mGoTap;
    /// Opens the debug panel; shown only in a debug build.
    rk::Ref<rk::Button> mBtnDebug;
    rk::Ref<rk::Text> mTxtEnemyCount;
    /// The bullet-time bar (a filled image).
    rk::Ref<rk::Image> mImgBTBar;
    /// The slot that receives the wanted poster on a boss level.
    rk::Ref<rk::RectTransform> mRectBoss;
    /// The poster taken over from the main screen (set by StartGame on a boss level).
    rk::Ref<BossWanted> mBoss;
    /// Whether the started level is a boss level (set by StartGame).
    bool mIsBossLevel = false;

    void OnOpen() override;
    /// The player's first move: takes the boss poster on a boss level and reports the level start.
    void StartGame();
    /// Shows the enemies left; a cleared room that is not the last shows the next-room hint.
    void UpdateEnemyCount(int pEnemyCount, bool pIsLast = false);
    /// Flashes the hit mask for 0.1 s after the last hit.
    void HitBlink();
    /// Hides the hit mask.
    void HideHit();
    /// Takes the boss poster down.
    void TakeBoss();
    /// Shows the bullet-time bar filling over pSeconds of real time, with the tap hint.
    void StartBTCounter(float pSeconds);
    /// Hides the bullet-time bar and the tap hint.
    void EndBTCounter();
    /// Opens the debug panel.
    void OnClickDebug();

protected:
    void Awake() override;
};
