/*
 * Drives the debug panel through taps and typed keys, then checks the game state, the stored
 * preferences and the main screen. The set-up turns the debug flag on; a test calls OpenDebug and
 * then addresses the panel's children through At. Level jumps and the restart reload the scene, so
 * AwaitReload has to come before the new state is read. The clearing test also ends the process
 * and starts another on the same store file, to see what is left. The number format test needs no
 * fixture.
 */
#include "ScreensFixture.h"

#include "foundation/DataManager.h"
#include "foundation/PrefKeys.h"
#include "foundation/ResourceManager.h"
#include "platform/app/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/ValueCell.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using screenstest::ScreensFixture;

class PanelDebugTest : public ScreensFixture {
protected:
    static constexpr const char* WINDOW = "SafeArea/PanelDebug/Window/";
    static std::string At(const std::string& pChild) { return WINDOW + pChild; }

    void SetUp() override {
        ScreensFixture::SetUp();
        GameConfig::Instance()->IsDebug = true;
    }
    // In a debug build the settings button opens the debug panel over the settings screen.
    void OpenDebug() {
        Tap("SafeArea/PanelMain/Top/BtnSettings");
        ASSERT_TRUE(Visible("SafeArea/PanelSettings"));
        ASSERT_TRUE(Visible("SafeArea/PanelDebug"));
    }
    // Replaces the text of a cell's field and confirms it. The first tap gives the field the
    // focus, and eight backspaces empty it as long as it holds no more than eight characters. The
    // frame step lets the typed text arrive before the OK button is tapped.
    void Enter(const std::string& pCell, const std::string& pText) {
        Tap(At(pCell + "/Field"));
        for (int i = 0; i < 8; ++i)
            rk::UIInput::PressKey(rk::UiKey::Backspace);
        rk::UIInput::TypeText(pText);
        mEngine->StepFrame();
        Tap(At(pCell + "/BtnOk"));
    }
    std::string MainText(const char* pPath) const {
        return UiComponent<rk::Text>(std::string("SafeArea/PanelMain/") + pPath)->text();
    }
};

TEST_F(PanelDebugTest, TheRoleFieldGrantsOneRoleClampedToTheRangeAndRefreshesTheMainScreen) {
    OpenDebug();
    // 99 is clamped to 14, and only that role is added, not those below it: the list grows from
    // {0} to {0, 14}, so the main screen shows place 2 of 2.
    Enter("RoleInput", "99");
    EXPECT_EQ(Game().CurrentRoleID(), 14);
    EXPECT_EQ(Game().UnlockedRoleIDs(), (std::vector<int>{0, 14}));
    EXPECT_EQ(MainText("Role/TxtRoleIndex"), "2/2");
    EXPECT_EQ(UiComponent<rk::Image>("SafeArea/PanelMain/Role/LegIcon")->sprite,
              ResourceManager::Instance()->LoadRes<rk::Sprite>("Textures/Icons/SkinIcons/Leg_14"));
    Enter("RoleInput", "-3");
    EXPECT_EQ(Game().CurrentRoleID(), 0);
    Enter("RoleInput", "");
    EXPECT_EQ(Game().CurrentRoleID(), 0) << "empty text is ignored";

    // Roles 0 to 14 make fifteen. Role 14 keeps the second place it got above, so the index reads
    // 2/15 and not 15/15.
    Tap(At("BtnAllRoles"));
    EXPECT_EQ(Game().UnlockedRoleIDs().size(), 15u);
    EXPECT_EQ(Game().CurrentRoleID(), 14) << "the last one granted";
    EXPECT_EQ(MainText("Role/TxtRoleIndex"), "2/15") << "role 14 was unlocked second";
}

TEST_F(PanelDebugTest, TheLevelFieldJumpsToTheLevel) {
    struct Case {
        const char* Text;
        int Level;
        const char* Boss;
    };
    // An entry of 0 is raised to level 1, the lowest. Levels 1 and 25 share a boss picture, while
    // 10 has another.
    const Case cases[] = {{"25", 25, "Boss_Home"}, {"0", 1, "Boss_Home"}, {"10", 10, "Boss_Road"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The panel is opened anew in each pass, because the jump to a level reloads the scene.
        OpenDebug();
        Enter("LevelInput", c.Text);
        AwaitReload();
        EXPECT_EQ(Game().CurrentLevel(), c.Level);
        EXPECT_EQ(MainText("Top/TxtLevel"), std::to_string(c.Level));
        // The poster is fetched after the reload, so it belongs to the newly opened main screen.
        const BossWanted* boss = Ui().GetUI<PanelMain>()->CurrentBoss.Get();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->mImgBossIcon->sprite, ResourceManager::Instance()->LoadRes<rk::Sprite>(
                                                  std::string("Textures/Icons/BossIcons/") + c.Boss));
    }
}

TEST_F(PanelDebugTest, TheSpeedSliderStoresAtOnceAndTheDefaultsButtonRestoresIt) {
    OpenDebug();
    const std::string cell = "Values/MoveSpeed/";
    EXPECT_EQ(UiComponent<rk::Text>(At(cell + "Value"))->text(), "3.5") << "the build default";
    // The tap lands on (1 + 8) / 2 = 4.5, and the value is stored without a confirming button.
    Tap(At(cell + "Slider")); // the middle of 1 ... 8
    EXPECT_FLOAT_EQ(DataManager::Instance()->GetFloat(PrefKeys::MOVE_SPEED), 4.5f);
    EXPECT_EQ(UiComponent<rk::Text>(At(cell + "Value"))->text(), "4.5");
    Tap(At("BtnDefault"));
    EXPECT_FLOAT_EQ(DataManager::Instance()->GetFloat(PrefKeys::MOVE_SPEED), 3.5f);
    EXPECT_FLOAT_EQ(UiComponent<rk::Slider>(At(cell + "Slider"))->value(), 3.5f);
    EXPECT_EQ(UiComponent<rk::Text>(At(cell + "Value"))->text(), "3.5");
}

TEST(ValueCellFormat, OneDecimalHalfwayToEvenInTheShortestForm) {
    struct Case {
        float Value;
        const char* Shown;
    };
    // 5.25, 5.75 and -1.25 are exact in binary, so they are true ties and go to the even digit:
    // 5.2, 5.8 and -1.2. 4.96 rounds to 5.0 and loses its ".0", and -0.04 rounds to zero and loses
    // its sign.
    const Case cases[] = {{5.25f, "5.2"}, {5.75f, "5.8"}, {3.5f, "3.5"}, {5.f, "5"},
                          {4.96f, "5"},   {0.04f, "0"},   {-0.04f, "0"}, {-1.25f, "-1.2"}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueCell::Format(c.Value), c.Shown) << c.Value;
}

TEST_F(PanelDebugTest, SwitchCellsShowAndStoreTheirSwitch) {
    OpenDebug();
    EXPECT_TRUE(UiComponent<rk::Toggle>(At("LockEnemy"))->isOn()) << "the build default is on";
    EXPECT_FALSE(UiComponent<rk::Toggle>(At("BulletTime"))->isOn());
    // One switch starts on and the other off, so a single tap on each covers both directions.
    Tap(At("LockEnemy"));
    Tap(At("BulletTime"));
    EXPECT_FALSE(DataManager::Instance()->GetBool(PrefKeys::LOCK_ENEMY));
    EXPECT_TRUE(DataManager::Instance()->GetBool(PrefKeys::BULLET_TIME));
}

TEST_F(PanelDebugTest, RestartPassesTheStartUpSceneAndReachesTheGame) {
    OpenDebug();
    Tap(At("BtnRestart"));
    EXPECT_EQ(SceneName(), "Init");
    AwaitReload();
    EXPECT_EQ(SceneName(), "Game");
    // Ten further frames show that the game scene stays and does not fall back to the start-up
    // scene.
    mEngine->StepFrames(10);
    EXPECT_EQ(SceneName(), "Game");
}

TEST_F(PanelDebugTest, ClearingWipesTheStoreAndQuitsAndTheNextStartIsAFirstStart) {
    // The process id keeps test processes that run side by side from sharing a file, and a
    // leftover from an earlier run is removed before use.
    const std::filesystem::path store = std::filesystem::path(::testing::TempDir()) /
                                        ("rk_debug_clear_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(store);
    StopProcess();
    StartProcess(store);
    // SetUp set the flag for the process that has just been stopped, so it is set again for this
    // one.
    GameConfig::Instance()->IsDebug = true;
    // Level, role and sound all differ from a first start, so any value that survived the clearing
    // would fail a check below.
    Game().SetCurrentLevel(8);
    Game().GetNewRole(3);
    DataManager::Instance()->SetBool(PrefKeys::TOGGLE_SOUND, false);
    OpenDebug();
    Tap(At("BtnClear"));
    EXPECT_TRUE(rk::Application::IsQuitRequested());
    EXPECT_FALSE(rk::PlayerPrefs::HasKey(PrefKeys::CURRENT_LEVEL));

    // The second start reads the same file, so defaults here mean that the wipe reached the disk
    // and not just the memory.
    StopProcess();
    StartProcess(store);
    EXPECT_FALSE(rk::Application::IsQuitRequested());
    EXPECT_EQ(Game().CurrentLevel(), 1);
    EXPECT_EQ(Game().UnlockedRoleIDs(), (std::vector<int>{0}));
    EXPECT_TRUE(DataManager::Instance()->GetBool(PrefKeys::TOGGLE_SOUND));
    EXPECT_TRUE(DataManager::Instance()->GetBool(PrefKeys::TOGGLE_VIBRATE));
    // The process is stopped before its file is removed, and a plain one is started so that the
    // test ends with a process running, as it began.
    StopProcess();
    std::filesystem::remove(store);
    StartProcess();
}

TEST_F(PanelDebugTest, TheGameDisplaysDebugButtonOpensThePanelOnlyInADebugBuild) {
    StartPlaying();
    Tap("SafeArea/PanelGame/BtnDebug");
    EXPECT_TRUE(Visible("SafeArea/PanelDebug"));
    Tap(At("BtnClose"));
    EXPECT_FALSE(Visible("SafeArea/PanelDebug"));

    // With the flag off and a fresh start, the settings button opens the settings alone and the
    // in-game debug button is hidden.
    GameConfig::Instance()->IsDebug = false;
    StopProcess();
    StartProcess();
    Tap("SafeArea/PanelMain/Top/BtnSettings");
    EXPECT_FALSE(Visible("SafeArea/PanelDebug"));
    Tap("SafeArea/PanelSettings/Window/BtnClose");
    StartPlaying();
    EXPECT_FALSE(Visible("SafeArea/PanelGame/BtnDebug"));
}

} // namespace
