/*
 * Plays a level until the player dies and checks both ways out of the lose screen: a revival, and
 * giving up, which replays the level. mNative records the calls made to the SDK, while
 * RewardAnswer and InterstitialClosed stand for its replies, so a test has to send the reply
 * before it checks the outcome. The button for giving up is held back, so it can be tapped only
 * after a wait.
 */
#include "ScreensFixture.h"

namespace {

using screenstest::ScreensFixture;

using PanelLoseTest = ScreensFixture;

TEST_F(PanelLoseTest, ARevivalForARewardAdClosesTheScreenAndStartsTheLevelAgain) {
    Game().SetCurrentLevel(5);
    StartPlaying();
    Die();
    EXPECT_TRUE(mNative->Called("LevelEnd(5, StageFail)"));
    EXPECT_TRUE(Visible("SafeArea/PanelLose/BtnReborn"));
    EXPECT_FALSE(Visible("SafeArea/PanelLose/BtnNo"));
    Wait(1.9);
    EXPECT_FALSE(Visible("SafeArea/PanelLose/BtnNo")) << "held back for 2 s";

    // Two taps in one go must lead to a single ad request.
    Tap("SafeArea/PanelLose/BtnReborn", 2);
    EXPECT_EQ(mNative->CountPrefix("showRewardAd(failure_reborn, -1)"), 1);
    RewardAnswer(false);
    EXPECT_TRUE(Visible("SafeArea/PanelLose")) << "a refused reward changes nothing";
    EXPECT_FALSE(Game().CurPlayer->IsAlive());

    Tap("SafeArea/PanelLose/BtnReborn");
    RewardAnswer(true);
    EXPECT_FALSE(Visible("SafeArea/PanelLose"));
    EXPECT_TRUE(Game().CurPlayer->IsAlive());
    // The first start came from StartPlaying, the second from the revival.
    EXPECT_EQ(mNative->CountPrefix("LevelStart(5)"), 2) << "the revived attempt starts the level again";

    // Every death offers the revival again.
    Die();
    EXPECT_TRUE(Visible("SafeArea/PanelLose/BtnReborn"));
    EXPECT_EQ(mNative->CountPrefix("LevelEnd(5, StageFail)"), 2);
}

TEST_F(PanelLoseTest, GivingUpReplaysTheSameLevelAfterAnInterstitial) {
    Game().SetCurrentLevel(5);
    StartPlaying();
    Die();
    Wait(2.1);
    Tap("SafeArea/PanelLose/BtnNo", 2);
    EXPECT_EQ(mNative->CountPrefix("showInterstitialAd(stage_end, IV1)"), 1);
    InterstitialClosed();
    AwaitReload();
    EXPECT_EQ(Game().CurrentLevel(), 5);
    EXPECT_TRUE(Visible("SafeArea/PanelMain"));
    EXPECT_FALSE(Visible("SafeArea/PanelLose"));
}

TEST_F(PanelLoseTest, WithoutAdvertisingTheRevivalIsGrantedAtOnce) {
    // With advertising off, the tap alone revives the player, so no RewardAnswer follows it.
    Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
    StartPlaying();
    Die();
    Tap("SafeArea/PanelLose/BtnReborn");
    EXPECT_TRUE(Game().CurPlayer->IsAlive());
    EXPECT_FALSE(Visible("SafeArea/PanelLose"));
}

} // namespace
