/*
 * Fills the main screen from the stored progression. Awake collects the spots once, in child
 * order; each opening then lays the current period over them and refreshes the role display.
 * InitLevel also records the boss's spot and poster, and the in-game display takes the poster from
 * there when a boss level starts.
 */
#include "screens/PanelMain.h"

#include "foundation/Consts.h"
#include "foundation/GameConfig.h"
#include "foundation/ResourceManager.h"
#include "levelplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "progression/GameManager.h"
#include "screens/PanelDebug.h"
#include "screens/PanelSettings.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <string>

void PanelMain::Awake() {
    mLevelSpots.clear();
    // A main screen without a level path (a bare test screen) simply shows none.
    rk::Transform* spots = mConSpots.Get();
    if (spots == nullptr) return;
    mLevelSpots.reserve(static_cast<size_t>(spots->childCount()));
    // A child without a LevelSpot still gets an entry, an empty one, so an index in the list
    // equals the child's position and InitLevel can report it.
    for (int i = 0; i < spots->childCount(); ++i)
        mLevelSpots.emplace_back(spots->GetChild(i)->GetComponent<LevelSpot>());
}

void PanelMain::OnOpen() {
    BasePanel::OnOpen();
    GameManager* game = GameManager::Instance();
    if (rk::Text* level = mTxtLevel.Get()) level->SetText(std::to_string(game->CurrentLevel()));
    // With a single unlocked role there is nothing to change to, so the button is hidden.
    if (rk::Button* change = mBtnChangeSkin.Get())
        change->gameObject()->SetActive(game->UnlockedRoleIDs().size() > 1);
    InitLevel();
    RefreshRole();
}

void PanelMain::InitLevel() {
    GameManager* game = GameManager::Instance();
    const int current = game->CurrentLevel();
    const int start = game->GetStartLevelOfPeriod(current);
    const int period = game->GetLevelPeriod(current);
    const std::string bossIcon = game->GetBossIconName(current);
    for (size_t i = 0; i < mLevelSpots.size(); ++i) {
        LevelSpot* spot = mLevelSpots[i].Get();
        if (spot == nullptr) {
            rk::Log::Errorf("PanelMain '{}': child {} of mConSpots is not a LevelSpot", name(), i);
            continue;
        }
        const int index = static_cast<int>(i);
        // Spot 0 stands for the period's first level: with a start of 6, spot 2 is level 8. Spots
        // at or past the period's length are hidden.
        spot->gameObject()->SetActive(index < period);
        const int level = start + index;
        const bool isBoss = game->IsBossLevel(level);
        if (isBoss) {
            mBossLevelSpot = spot;
            CurrentBoss = spot->Boss();
        }
        // The current level's own spot counts as reached: at level 8 of a period starting at 6,
        // the spots for 6, 7 and 8 carry the mark.
        spot->InitSpot(level == current, level <= current, isBoss, bossIcon);
    }
}

void PanelMain::RefreshRole() {
    GameManager* game = GameManager::Instance();
    const int role = game->CurrentRoleID();
    const std::vector<int> unlocked = game->UnlockedRoleIDs();
    const auto at = std::find(unlocked.begin(), unlocked.end(), role);
    // The position is 1-based and follows unlock order: with 0, 8, 5 unlocked, role 5 shows "3/3".
    // A role missing from the list shows position 0.
    const int position = at == unlocked.end() ? 0 : static_cast<int>(at - unlocked.begin()) + 1;
    if (rk::Text* index = mTxtRoleIndex.Get())
        index->SetText(std::to_string(position) + "/" + std::to_string(unlocked.size()));
    if (rk::Image* icon = mImgLegIcon.Get()) {
        const std::string path = std::string(ConstStr::PATH_LEG_ICON) + ConstFunc::LegIconNameOfID(role);
        icon->sprite = ResourceManager::Instance()->LoadRes<rk::Sprite>(path);
        if (icon->sprite == nullptr) rk::Log::Errorf("PanelMain: no role icon at '{}'", path);
        // Resized after the assignment, because the native size comes from the sprite.
        icon->SetNativeSize();
    }
}

void PanelMain::OnClickSettings() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    ui->OpenUI<PanelSettings>();
    if (GameConfig::Instance()->IsDebug) ui->OpenUI<PanelDebug>();
}

void PanelMain::OnClickChangeSkin() {
    if (PlayerController* player = GameManager::Instance()->CurPlayer.Get())
        player->ChangeSkin();
    else
        rk::Log::Warning("PanelMain: no player in the level to change the role of");
    // Runs after the change and reads the store again, so the index and icon show whichever role
    // is stored now.
    RefreshRole();
}
