/*
 * Wins levels and checks what the win screen offers: a free role after the first win, a role for a
 * reward ad later, or nothing once every role is unlocked. A test starts play, calls WinLevel and
 * taps the screen's buttons, while RewardAnswer, RewardShowFails and InterstitialClosed supply the
 * SDK's replies. The Next button appears after a delay and leads on through an interstitial, so
 * the next level can be read only after InterstitialClosed and AwaitReload.
 */
#include "ScreensFixture.h"

#include "foundation/ResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

namespace {

using screenstest::ScreensFixture;

class PanelWinTest : public ScreensFixture {
protected:
    static constexpr const char* WIN = "SafeArea/PanelWin/";
    static std::string At(const char* pChild) { return std::string(WIN) + pChild; }
    // The tests compare this with the language table's entry and not with fixed words, so they
    // hold in any device language.
    std::string Caption() const { return UiComponent<rk::Text>(At("TxtPercent"))->text(); }
};

TEST_F(PanelWinTest, FirstWinGivesTheFirstRoleForFreeAndLeadsToTheNextLevelWithIt) {
    StartPlaying();
    WinLevel();
    EXPECT_EQ(Caption(), LanguageConfig::Instance()->GetLang("NewSkin"));
    EXPECT_TRUE(mNative->Called("LevelEnd(1, StageSucc)"));
    EXPECT_EQ(mNative->CountWith("onEvent(ad_button_show", "get_new_shoes"), 1)
        << "the offer is reported as shown";
    EXPECT_TRUE(Visible(At("Obtain/BtnNormalGet")));
    EXPECT_TRUE(Visible(At("Obtain/ForceGet")));
    EXPECT_FALSE(Visible(At("Obtain/BtnAdGet")));
    EXPECT_TRUE(Visible(At("Card/Random")));
    EXPECT_FALSE(Visible(At("BtnNext")));

    // Two taps in one frame grant the role once.
    Tap(At("Obtain/BtnNormalGet"), 2);
    // Role 8 is the first on offer, ahead of the lower numbers, and it becomes the current role as
    // soon as it is granted.
    EXPECT_EQ(Game().UnlockedRoleIDs(), (std::vector<int>{0, 8}));
    EXPECT_EQ(Game().CurrentRoleID(), 8);
    EXPECT_FALSE(Visible(At("Obtain/BtnNormalGet")));
    EXPECT_TRUE(Visible(At("Card/NewEffect")));
    EXPECT_TRUE(Visible(At("Card/LegBG")));

    Wait(1.9);
    EXPECT_FALSE(Visible(At("BtnNext"))) << "held back for 2 s";
    // 1.9 + 0.2 = 2.1 s, just past the delay.
    Wait(0.2);
    Tap(At("BtnNext"), 2);
    EXPECT_EQ(mNative->CountPrefix("showInterstitialAd(stage_end, IV1)"), 1) << "one press leads on";
    // The scene must stay until the ad reports that it has closed; the level moves on only after
    // that.
    EXPECT_EQ(SceneName(), "Game");
    InterstitialClosed();
    AwaitReload();
    EXPECT_EQ(Game().CurrentLevel(), 2);
    EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Top/TxtLevel")->text(), "2");
    EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Role/TxtRoleIndex")->text(), "2/2");
    EXPECT_TRUE(Visible("SafeArea/PanelMain/Role/BtnChangeSkin"));
}

TEST_F(PanelWinTest, LaterWinsOfferTheRoleForARewardAd) {
    // A refusal is an answer without the reward, while a failure to show brings no answer at all.
    // The screen has to end both in the same state.
    enum class Answer { Granted, Refused, FailsToShow };
    struct Case {
        const char* Name;
        Answer Sdk;
        bool Unlocked;
    };
    const Case cases[] = {{"granted", Answer::Granted, true},
                          {"refused", Answer::Refused, false},
                          {"fails to show", Answer::FailsToShow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a new process, so neither the role unlocked nor the ad requests counted
        // in one case carry into the next.
        StopProcess();
        StartProcess();
        Game().SetCurrentLevel(4);
        StartPlaying();
        WinLevel();
        EXPECT_FALSE(Visible(At("Obtain/BtnNormalGet")));
        EXPECT_FALSE(Visible(At("Obtain/ForceGet")));
        ASSERT_TRUE(Visible(At("Obtain/BtnAdGet")));
        Tap(At("Obtain/BtnAdGet"), 2);
        EXPECT_EQ(mNative->CountPrefix("showRewardAd(get_new_shoes, -1)"), 1)
            << "two taps in a frame ask once";
        if (c.Sdk == Answer::FailsToShow)
            RewardShowFails();
        else
            RewardAnswer(c.Sdk == Answer::Granted);
        EXPECT_EQ(Game().UnlockedRoleIDs().size(), c.Unlocked ? 2u : 1u);
        EXPECT_EQ(Game().CurrentRoleID(), c.Unlocked ? 8 : 0);
        // The ad button goes away only with the grant; otherwise it stays, so the offer can be
        // taken up later.
        EXPECT_EQ(Visible(At("Obtain/BtnAdGet")), !c.Unlocked);
        if (!c.Unlocked) {
            // Nothing waits for an answer that never came: the player may ask again.
            Tap(At("Obtain/BtnAdGet"));
            EXPECT_EQ(mNative->CountPrefix("showRewardAd(get_new_shoes, -1)"), 2);
        }
    }
}

TEST_F(PanelWinTest, AnAnswerThatArrivesAfterTheScreenIsGoneDoesNothing) {
    Game().SetCurrentLevel(4);
    StartPlaying();
    WinLevel();
    Tap(At("Obtain/BtnAdGet"));
    // The ad request is still open when the player moves on. The wait brings up the Next button,
    // and the reward arrives only after the reload.
    Wait(2.1);
    Tap(At("BtnNext"));
    InterstitialClosed();
    AwaitReload();
    RewardAnswer(true);
    EXPECT_EQ(Game().UnlockedRoleIDs(), (std::vector<int>{0})) << "the old screen's offer is gone with it";
    // Level 5 shows that the win itself counted, though the late reward was dropped.
    EXPECT_EQ(Game().CurrentLevel(), 5);
}

TEST_F(PanelWinTest, OpeningTwiceReportsTheWinOnceAndKeepsTheOffer) {
    StartPlaying();
    WinLevel();
    Ui().OpenUI<PanelWin>();
    mEngine->StepFrame();
    // The prefix has no level number, so a second report for any level would be counted too.
    EXPECT_EQ(mNative->CountPrefix("LevelEnd("), 1);
    EXPECT_EQ(Game().CurUnlockedRoleID(), 8) << "the offer did not move on";
}

TEST_F(PanelWinTest, WithEveryRoleUnlockedTheScreenOnlyWaitsForTheNextButton) {
    // The skin list leaves out role 0, the one a new player starts with, so it is put in front to
    // make the set complete.
    std::vector<int> all = Game().SkinIDList();
    all.insert(all.begin(), 0);
    Game().SetUnlockedRoleIDs(all);
    Game().SetCurrentRoleID(5);
    Game().SetCurrentLevel(7);
    StartPlaying();
    WinLevel();
    EXPECT_EQ(Caption(), LanguageConfig::Instance()->GetLang("ToBeContinued"));
    EXPECT_FALSE(Visible(At("Obtain/BtnAdGet")));
    EXPECT_FALSE(Visible(At("Obtain/BtnNormalGet")));
    EXPECT_TRUE(Visible(At("Card/LegBG")));
    EXPECT_FALSE(Visible(At("Card/Random")));
    const auto* bg = UiComponent<rk::Image>(At("Card/LegBG"));
    ASSERT_NE(bg->sprite, nullptr);
    // Textures are compared, not sprites, because the card may show another sprite made from the
    // same picture.
    EXPECT_EQ(
        bg->sprite->texture,
        ResourceManager::Instance()->LoadRes<rk::Sprite>("Textures/Icons/ProgressIcons/LegBG_05")->texture);
    // With nothing to offer, the Next button is there after about half a second and not held back
    // for 2 s.
    Wait(0.55);
    EXPECT_TRUE(Visible(At("BtnNext")));
    EXPECT_TRUE(mNative->Called("LevelEnd(7, StageSucc)"));
}

} // namespace
