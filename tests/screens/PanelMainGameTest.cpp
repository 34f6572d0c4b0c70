// The main screen as the bootstrap opens it, and the in-game display as level play drives it.
#include "ScreensFixture.h"

#include "foundation/ResourceManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

namespace {

using screenstest::ScreensFixture;

class PanelMainGameTest : public ScreensFixture {
protected:
    // Starts a new process with the given saved state. The values go in through a callback to
    // StartProcess and are not set afterwards, because the tests read the main screen straight
    // after the start. They are not checked against each other, so the current role may be missing
    // from the list.
    void StartAt(int pLevel, std::vector<int> pRoles = {0}, int pRole = 0) {
        StopProcess();
        StartProcess(std::nullopt, [&] {
            Game().SetCurrentLevel(pLevel);
            Game().SetUnlockedRoleIDs(pRoles);
            Game().SetCurrentRoleID(pRole);
        });
    }
    // Indices count from 0 but the objects from 1: Spot(2, "Poster") ends in "Spots/Spot3/Poster".
    // Without a child the path names the spot itself.
    std::string Spot(int pIndex, const char* pChild = nullptr) const {
        std::string path = "SafeArea/PanelMain/Spots/Spot" + std::to_string(pIndex + 1);
        return pChild != nullptr ? path + "/" + pChild : path;
    }
    // Looked up on each call, since StartAt replaces the process and a poster kept from before
    // would belong to the old one.
    BossWanted* Poster() { return Ui().GetUI<PanelMain>()->CurrentBoss.Get(); }
    bool PosterIn(const char* pState) {
        return Poster()->mAnimator->GetCurrentAnimatorStateInfo(0).IsName(pState);
    }
    PanelGame* Hud() { return Ui().GetUI<PanelGame>(); }
};

TEST_F(PanelMainGameTest, TheLevelPathShowsThePeriodWithItsCurrentSpotAndBoss) {
    struct Case {
        int Level;
        int Shown;
        int Current;
        int Boss;
        const char* BossIcon;
        bool PlaysIn;
    };
    // Levels 1 to 3 form a period of three spots and 4 to 9 one of six, with the boss on the last
    // spot. Level 9 is therefore at index 9 - 4 = 5, and level 10 opens the next period at index
    // 0. The poster plays "in" only at the start of a period.
    const Case cases[] = {{1, 3, 0, 2, "Boss_Home", true},
                          {2, 3, 1, 2, "Boss_Home", false},
                          {9, 6, 5, 5, "Boss_Office", false},
                          {10, 6, 0, 5, "Boss_Road", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        StartAt(c.Level);
        EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Top/TxtLevel")->text(), std::to_string(c.Level));
        // All six spots are visited, so those beyond a short period are shown to be hidden; their
        // children are then skipped.
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Visible(Spot(i)), i < c.Shown);
            if (i >= c.Shown) continue;
            // The current spot already counts as passed: level 2 marks indices 0 and 1.
            EXPECT_EQ(Visible(Spot(i, "Passed")), i <= c.Current);
            EXPECT_EQ(Visible(Spot(i, "Boss")), i == c.Boss);
            EXPECT_EQ(Visible(Spot(i, "Normal")), i != c.Boss);
            EXPECT_EQ(UiComponent<rk::TweenPlayer>(Spot(i))->IsPlaying(), i == c.Current);
        }
        ASSERT_NE(Poster(), nullptr);
        EXPECT_EQ(Poster()->gameObject(), UiObject(Spot(c.Boss, "Poster")));
        EXPECT_EQ(Poster()->mImgBossIcon->sprite, ResourceManager::Instance()->LoadRes<rk::Sprite>(
                                                      std::string("Textures/Icons/BossIcons/") + c.BossIcon));
        EXPECT_EQ(PosterIn("in"), c.PlaysIn);
    }
}

TEST_F(PanelMainGameTest, TheRoleShowsItsIconAndPlaceAndTheChangeButtonNeedsASecondRole) {
    StartAt(1);
    EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Role/TxtRoleIndex")->text(), "1/1");
    EXPECT_FALSE(Visible("SafeArea/PanelMain/Role/BtnChangeSkin"));
    // The place is the position in the unlocked list, not the role's number: role 5 stands third
    // in {0, 8, 5}, which gives 3/3.
    StartAt(4, {0, 8, 5}, 5);
    EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Role/TxtRoleIndex")->text(), "3/3");
    EXPECT_TRUE(Visible("SafeArea/PanelMain/Role/BtnChangeSkin"));
    EXPECT_EQ(UiComponent<rk::Image>("SafeArea/PanelMain/Role/LegIcon")->sprite,
              ResourceManager::Instance()->LoadRes<rk::Sprite>("Textures/Icons/SkinIcons/Leg_05"));
    StartAt(4, {0, 8}, 3);
    EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelMain/Role/TxtRoleIndex")->text(), "0/2")
        << "a role missing from the list shows place 0";
}

TEST_F(PanelMainGameTest, ABossLevelCarriesThePosterIntoTheDisplayAndTakesItDown) {
    StartAt(3);
    // The pointer is taken before play starts, to prove that the very same object moves into the
    // display and is not replaced by a copy.
    BossWanted* poster = Poster();
    StartPlaying();
    EXPECT_TRUE(mNative->Called("LevelStart(3)"));
    EXPECT_FALSE(Visible("SafeArea/PanelMain"));
    EXPECT_TRUE(Visible("SafeArea/PanelGame"));
    EXPECT_EQ(Hud()->mBoss.Get(), poster);
    EXPECT_EQ(poster->transform()->parent()->gameObject(), UiObject("SafeArea/PanelGame/BossSlot"));
    // After 0.6 s the move has ended and the poster rests on the origin of its slot.
    Wait(0.6);
    EXPECT_EQ(rk::RectTransform::Of(poster->gameObject())->anchoredPosition(), glm::vec2(0.f));
    EXPECT_TRUE(Visible("SafeArea/PanelGame/BossSlot/Poster")) << "the poster shows in the display";
    Hud()->TakeBoss();
    Wait(0.5);
    EXPECT_TRUE(PosterIn("finish"));
    EXPECT_TRUE(Visible("SafeArea/PanelGame/BossSlot/Poster/TakenSign"));
}

TEST_F(PanelMainGameTest, ANormalLevelLeavesThePosterOnTheMainScreen) {
    StartAt(2);
    StartPlaying();
    // Level 2 is not a boss level, so the display holds no poster and it stays on the third spot,
    // where level 3 would use it.
    EXPECT_EQ(Hud()->mBoss.Get(), nullptr);
    EXPECT_NE(UiObject(Spot(2, "Poster")), nullptr);
    EXPECT_TRUE(mNative->Called("LevelStart(2)"));
}

TEST_F(PanelMainGameTest, TheEnemyCounterAndTheNextRoomHint) {
    StartPlaying();
    struct Case {
        int Count;
        bool IsLast;
        bool Counter;
        bool Hint;
    };
    // The hint replaces the counter only when no enemy is left and another room follows. In the
    // last room the counter stays, even at 0.
    const Case cases[] = {
        {3, false, true, false}, {0, false, false, true}, {0, true, true, false}, {2, true, true, false}};
    for (const Case& c : cases) {
        Hud()->UpdateEnemyCount(c.Count, c.IsLast);
        EXPECT_EQ(UiComponent<rk::Text>("SafeArea/PanelGame/EnemyCount/TxtCount")->text(),
                  std::to_string(c.Count));
        EXPECT_EQ(Visible("SafeArea/PanelGame/EnemyCount"), c.Counter) << c.Count << c.IsLast;
        EXPECT_EQ(Visible("SafeArea/PanelGame/ToNextRoom"), c.Hint) << c.Count << c.IsLast;
    }
}

TEST_F(PanelMainGameTest, HitsKeepTheMaskOnUntilATenthAfterTheLast) {
    StartPlaying();
    // The hits fall at 0 and 0.05 s. At 0.13 s the mask is still on although the first hit's tenth
    // has run out; at 0.17 s, past 0.15, it is off.
    Hud()->HitBlink();
    EXPECT_TRUE(Visible("SafeArea/PanelGame/HitMask"));
    Wait(0.05);
    Hud()->HitBlink();
    Wait(0.08);
    EXPECT_TRUE(Visible("SafeArea/PanelGame/HitMask"));
    Wait(0.04);
    EXPECT_FALSE(Visible("SafeArea/PanelGame/HitMask"));
}

TEST_F(PanelMainGameTest, TheBulletTimeBarFillsOnRealTimeAndRestartsFromEmpty) {
    StartPlaying();
    EXPECT_FALSE(Visible("SafeArea/PanelGame/BTIndicator"));
    // The bar is found while its parent is still hidden, and the same pointer serves the whole
    // test.
    const auto* bar = UiComponent<rk::Image>("SafeArea/PanelGame/BTIndicator/Bar");
    // At this scale one second of game time would fill only 0.05 / 2 = 0.025 of the bar, so the
    // 0.5 expected below can come only from real time.
    rk::Time::SetTimeScale(0.05f);
    Hud()->StartBTCounter(2.f);
    EXPECT_TRUE(Visible("SafeArea/PanelGame/BTIndicator/Tap"));
    Wait(1.0);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f) << "slow motion does not slow the bar";
    // The second start comes with the bar half full and has to begin at 0 again, not carry on.
    Hud()->StartBTCounter(2.f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
    Wait(0.5);
    Hud()->EndBTCounter();
    // The fill is read right after the end and again half a second later, so a bar that went on
    // running while hidden would be noticed.
    const float stopped = bar->fillAmount();
    Wait(0.5);
    EXPECT_FLOAT_EQ(bar->fillAmount(), stopped);
    EXPECT_FALSE(Visible("SafeArea/PanelGame/BTIndicator"));
    // The time scale is global, so it is put back for whatever runs next.
    rk::Time::SetTimeScale(1.f);
}

} // namespace
