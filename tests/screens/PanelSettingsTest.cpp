/*
 * Taps the settings switches and compares what the screen shows with the stored preferences and
 * the audio manager. Each test works on a store file of its own, and Restart ends the process and
 * starts another on that file, which tells a stored change from one that is only shown. Both the
 * set-up and the tests go through Restart, and OpenSettings has to follow it before a switch can
 * be tapped or read.
 */
#include "ScreensFixture.h"

#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/PrefKeys.h"
#include "screens/PanelSettings.h"
#include "screens/UIToggleSwap.h"

#include <unistd.h>

namespace {

using screenstest::ScreensFixture;

class PanelSettingsTest : public ScreensFixture {
protected:
    static constexpr const char* WINDOW = "SafeArea/PanelSettings/Window/";
    static std::string At(const char* pChild) { return std::string(WINDOW) + pChild; }

    void SetUp() override {
        // The process id and the test's name make the file unique, and removing a leftover lets
        // the switches begin with their defaults.
        mStore = std::filesystem::path(::testing::TempDir()) /
                 ("rk_settings_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        std::filesystem::remove(mStore);
        Restart();
    }
    void TearDown() override {
        // The base tear-down goes first, so the file is removed only after the fixture has
        // finished with it.
        ScreensFixture::TearDown();
        std::filesystem::remove(mStore);
    }
    // A new process on the same data: the store file outlives the engine.
    void Restart() {
        StopProcess();
        StartProcess(mStore);
        // The tests use the audio manager without a null check, so one is created if the start-up
        // left none, and never a second.
        if (AudioManager::Instance() == nullptr)
            rk::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    }
    void OpenSettings() {
        Tap("SafeArea/PanelMain/Top/BtnSettings");
        ASSERT_TRUE(Visible("SafeArea/PanelSettings"));
    }
    /// What a switch shows: true for the on mark alone, false for the off mark alone.
    bool ShowsOn(const char* pToggle) const {
        const std::string base = At(pToggle);
        EXPECT_NE(Visible(base + "/On"), Visible(base + "/Off")) << "exactly one mark shows";
        return Visible(base + "/On");
    }

    std::filesystem::path mStore;
};

TEST_F(PanelSettingsTest, SwitchesStartOnAndTheirChangesSurviveARestart) {
    OpenSettings();
    EXPECT_FALSE(Visible("SafeArea/PanelDebug")) << "not a debug build";
    EXPECT_TRUE(ShowsOn("TglSound"));
    EXPECT_TRUE(ShowsOn("TglVibrate"));

    Tap(At("TglSound"));
    EXPECT_FALSE(ShowsOn("TglSound"));
    EXPECT_FALSE(DataManager::Instance()->GetBool(PrefKeys::TOGGLE_SOUND));
    EXPECT_FALSE(AudioManager::Instance()->IsSoundOn()) << "muted at once";
    // Three taps go off, on, off: the odd count ends on a change from the default, and the last
    // one must be what is stored.
    Tap(At("TglVibrate"));
    Tap(At("TglVibrate"));
    Tap(At("TglVibrate"));
    EXPECT_FALSE(DataManager::Instance()->GetBool(PrefKeys::TOGGLE_VIBRATE));
    Tap(At("BtnClose"));
    EXPECT_FALSE(Visible("SafeArea/PanelSettings"));

    Restart();
    OpenSettings();
    EXPECT_FALSE(ShowsOn("TglSound"));
    EXPECT_FALSE(ShowsOn("TglVibrate"));
    EXPECT_FALSE(AudioManager::Instance()->IsSoundOn())
        << "opening the screen applies the stored sound state";
    // Switched on again, the sound must also survive a restart, so the newer value has to replace
    // the stored off.
    Tap(At("TglSound"));
    Restart();
    OpenSettings();
    EXPECT_TRUE(ShowsOn("TglSound"));
}

TEST_F(PanelSettingsTest, HandlersAreSubscribedOnceHoweverOftenTheScreenOpens) {
    // Had each opening subscribed again, the counts below would be 3. The layer count likewise
    // shows that every close undid its opening.
    for (int i = 0; i < 3; ++i) {
        OpenSettings();
        Tap(At("BtnClose"));
    }
    auto* settings = Ui().GetUI<PanelSettings>();
    EXPECT_EQ(settings->mTglSound->OnSwitch.ListenerCount(), 1);
    EXPECT_EQ(settings->mTglVibrate->OnSwitch.ListenerCount(), 1);
    EXPECT_EQ(Ui().UILayerCount(), 1) << "only the main screen stays counted";
}

TEST_F(PanelSettingsTest, ThePrivacyButtonAsksTheSdkForItsPopUp) {
    OpenSettings();
    Tap(At("BtnPrivacy"));
    EXPECT_TRUE(mNative->Called("OpenPolicyPop"));
}

} // namespace
