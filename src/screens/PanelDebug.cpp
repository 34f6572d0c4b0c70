/*
 * Connects the debug panel's cells and buttons to the stored progression. Each opening collects
 * the value cells anew and installs the input callbacks, so SetDefault reaches only the cells
 * found at the last opening. Role entries go through GrantRole, which also refreshes an open main
 * screen, while a level entry loads the game scene at once.
 */
#include "screens/PanelDebug.h"

#include "foundation/GameConfig.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"
#include "screens/PanelMain.h"
#include "screens/ScreenUtil.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <algorithm>

void PanelDebug::OnOpen() {
    BasePanel::OnOpen();
    mValueCells.clear();
    if (rk::Transform* root = ValueRoot.Get())
        for (ValueCell* cell : root->GetComponentsInChildren<ValueCell>(false)) {
            mValueCells.emplace_back(cell);
            cell->Init();
        }
    // The callbacks are stored in the cells, so they hold a reference that is checked on each call
    // instead of a bare this.
    rk::Ref<PanelDebug> self(this);
    if (InputCell* role = mRoleInput.Get())
        role->DelInputDone = [self](const std::string& pVal) {
            if (PanelDebug* panel = self.Get()) panel->ChooseRole(pVal);
        };
    if (InputCell* level = mLevelInput.Get())
        level->DelInputDone = [self](const std::string& pVal) {
            if (PanelDebug* panel = self.Get()) panel->ChooseLevel(pVal);
        };
}

void PanelDebug::SetDefault() {
    for (const auto& cell : mValueCells)
        if (ValueCell* c = cell.Get()) c->SetDefault();
}

void PanelDebug::ClearPrefs() {
    rk::PlayerPrefs::DeleteAll();
    // Saved explicitly before quitting, so the wipe does not depend on what quitting writes.
    rk::PlayerPrefs::Save();
    rk::Application::Quit();
}

void PanelDebug::Restart() {
    const auto& scenes = rk::SceneManager::BuildScenes();
    if (scenes.empty()) {
        rk::Log::Error("PanelDebug.Restart: the build lists no scenes");
        return;
    }
    rk::SceneManager::LoadScene(0);
    // The start-up scene enters the game from the SDK's done-callback, and the SDK runs that only for
    // its first start. Once it has started, the next frame, with the start-up scene built, goes on to
    // the game itself; otherwise the start-up scene would wait forever.
    Zorbel::ZRBSDKManager* sdk = Zorbel::ZRBSDKManager::Instance();
    if (sdk != nullptr && sdk->IsInit())
        rk::MainThreadQueue::Instance().Post([] {
            if (GameManager* game = GameManager::Instance()) game->LoadLevel();
        });
}

void PanelDebug::GrantRole(int pRoleID) {
    GameManager::Instance()->GetNewRole(pRoleID);
    UIManager* ui = UIManager::Instance();
    PanelMain* main = ui != nullptr ? ui->GetUI<PanelMain>() : nullptr;
    // An open main screen is opened again so that it shows the new role; a closed one catches up
    // at its next opening.
    if (main != nullptr && main->IsOpened()) ui->OpenUI<PanelMain>();
}

void PanelDebug::GetAllRoles() {
    const int total = GameConfig::Instance()->TotalRole;
    for (int id = 0; id < total; ++id)
        GrantRole(id);
}

void PanelDebug::ChooseRole(const std::string& pVal) {
    const std::optional<int> role = screens::ParseDecimal(pVal);
    if (!role) return;
    const int total = GameConfig::Instance()->TotalRole;
    // With 15 roles, an entry of 99 becomes 14. The inner max covers a total of 0, where the upper
    // bound would be -1, below the lower one, which std::clamp does not allow.
    GrantRole(std::clamp(*role, 0, std::max(0, total - 1)));
}

void PanelDebug::ChooseLevel(const std::string& pVal) {
    const std::optional<int> level = screens::ParseDecimal(pVal);
    if (!level) return;
    GameManager* game = GameManager::Instance();
    // The level is stored before the load because the scene builds whichever level is current.
    game->SetCurrentLevel(*level);
    game->LoadLevel();
}

void PanelDebug::OnClickClose() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseUI<PanelDebug>();
}
