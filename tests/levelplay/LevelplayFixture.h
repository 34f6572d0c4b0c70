#pragma once

#include "app/Registration.h"
#include "foundation/GameConfig.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/Enemy.h"
#include "levelplay/GameLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UISystem.h"
#include "progression/GameManager.h"
#include "progression/StaticOtherConfig.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/PanelWin.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBNativeInterfaceDefault.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

/// Stands in for an enemy until the enemies' own behaviour exists: a kick takes a hit point, the last
/// one reports the death (and a boss starts bullet time); it counts wake and freeze requests.
class TestEnemy : public Enemy {
public:
    int KickCount = 0;
    void SetBoss(bool pBoss) { mIsBoss = pBoss; }
    // The stand-in has no ragdoll, animator or states: it skips the real enemy's creation step.
    void AwakeInit() override {}
    void Kicked(rk::Transform* pKickerTrans) override {
        ++KickCount;
        (void)pKickerTrans;
        if (EnemyHP <= 0) return;
        EnemyHP -= 1;
        if (EnemyHP > 0) return;
        // The body flies off: out of the kick volume and out of every room query.
        gameObject()->SetActive(false);
        if (DelEnemyClear) DelEnemyClear();
        if (mIsBoss)
            if (PlayerController* player = GameManager::Instance()->CurPlayer.Get()) player->BossBT();
    }
};

/// A native SDK layer that answers the remote switches the test sets.
class SwitchNative : public Zorbel::ZRBNativeInterfaceDefault {
public:
    std::map<std::string, bool> Bools;
    bool GetConfigBool(const std::string& pKey, bool pDefault) override {
        auto it = Bools.find(pKey);
        return it == Bools.end() ? pDefault : it->second;
    }
};

/// A headless engine over the level-play test content (tests/levelplay/content), a fresh store per
/// test, a native layer with settable remote switches and the test enemy registered.
class LevelplayTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    static std::filesystem::path TestContent() {
        return std::filesystem::path(RK_SOURCE_DIR) / "tests" / "levelplay" / "content";
    }

    void SetUp() override { Boot(TestContent()); }

    void Boot(const std::filesystem::path& pContent) {
        rk::Resources::SetContentRoot(pContent);
        rk::InstallContentLoaders();
        RegisterAllTypes();
        rk::TypeRegistry::Instance()
            .Component<TestEnemy>("TestEnemy")
            .Field("EnemyHP", &TestEnemy::EnemyHP)
            .Property("Boss", &TestEnemy::SetBoss);
        rk::Resources::ClearCache();
        GameConfig::Reset();
        rk::PlayerPrefs::Use(nullptr);
        GameLogic::ResetBootFailed();
        auto native = std::make_unique<SwitchNative>();
        mNative = native.get();
        Zorbel::ZRBNativeInterface::SetInstance(std::move(native));
        mEngine = std::make_unique<rk::Engine>();
        Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
        // The bridge logs every remote-switch read; the player reads one every frame.
        StaticOtherConfig::IsDebugLog = false;
    }

    void TearDown() override {
        rk::UIInput::SetKeyAxis(0.f, 0.f);
        StaticOtherConfig::IsDebugLog = true;
        mEngine.reset();
        rk::SceneManager::SetBuilder(nullptr);
        Zorbel::ZRBNativeInterface::SetInstance(nullptr);
        rk::Resources::ClearCache();
        GameConfig::Reset();
        rk::PlayerPrefs::Close();
    }

    /// A clean world for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    /// Loads a scene of the test content at the given level and runs its first frame (the bootstrap).
    void LoadScene(const std::string& pScene, int pLevel = 1) {
        GameManager::Instance()->SetCurrentLevel(pLevel);
        ASSERT_TRUE(mEngine->LoadSceneImmediate(pScene)) << pScene;
        mEngine->StepFrame();
    }

    void Step(double pSeconds) { mEngine->StepSeconds(pSeconds); }
    /// Steps frames until pDone holds or pLimit seconds of real time pass; true when it held.
    template <class F>
    bool StepUntil(F pDone, double pLimit) {
        for (double t = 0; t < pLimit; t += FRAME) {
            if (pDone()) return true;
            mEngine->StepFrame();
        }
        return pDone();
    }

    PlayerController* Player() const { return GameManager::Instance()->CurPlayer.Get(); }
    MapManager* Map() const { return GameManager::Instance()->CurMap.Get(); }
    UIManager* UI() const { return UIManager::Instance(); }
    template <class T>
    bool IsOpen() const {
        T* panel = UI() != nullptr ? UI()->GetUI<T>() : nullptr;
        return panel != nullptr && panel->IsOpened();
    }
    /// The error lines of a run, without those of the screens: the test content's UI is a bare
    /// stand-in whose panels miss their own content (spots, posters, pictures) and say so.
    static std::vector<std::string> LevelErrors(const rk::LogCapture& pLog) {
        std::vector<std::string> out;
        for (const std::string& line : pLog.Texts(rk::LogLevel::Error))
            if (line.rfind("Panel", 0) != 0) out.push_back(line);
        return out;
    }
    static std::string First(const std::vector<std::string>& pLines) {
        return pLines.empty() ? "" : pLines.front();
    }

    Room* RoomAt(size_t pIndex) const { return Map()->AllRooms().at(pIndex).Get(); }
    TestEnemy* EnemyOf(Room* pRoom, size_t pIndex) const {
        return static_cast<TestEnemy*>(pRoom->AllEnemies().at(pIndex).Get());
    }

    std::unique_ptr<rk::Engine> mEngine;
    SwitchNative* mNative = nullptr;
};

} // namespace test
