#include "LevelplayFixture.h"

#include "platform/render/PostProcessVolume.h"
#include "platform/ui/UISystem.h"

namespace test {
namespace {

/// Real time since pStart.
double Since(double pStart) {
    return rk::Time::unscaledTimeAsDouble() - pStart;
}

// A boss's death: the ramp down, the slow phase, the snap back, the end; the room waits for it.
TEST_F(LevelplayTest, ABossDeathRunsBulletTimeAndTheWinWaitsForIt) {
    LoadScene("Game", 3);
    ASSERT_TRUE(Map()->IsBossLevel());
    Room* room = RoomAt(0);
    TestEnemy* boss = EnemyOf(room, 0);
    ASSERT_TRUE(boss->IsBoss());
    BulletTimeController* bt = Player()->GetComponent<BulletTimeController>();
    int exits = 0;
    bt->DelExit = [&, inner = bt->DelExit] {
        ++exits;
        inner();
    };

    rk::UIInput::SetKeyAxis(0.f, 1.f);
    ASSERT_TRUE(StepUntil([&] { return boss->EnemyHP == 0; }, 5.0));
    const double entry = rk::Time::unscaledTimeAsDouble();
    EXPECT_TRUE(Player()->IsInBT());
    EXPECT_EQ(room->LeftEnemyCount(), 0);

    Step(0.7);
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), 0.001f);
    EXPECT_NEAR(bt->ChromaticAberrationIntensity(), 1.f, 1e-4f);
    EXPECT_NEAR(bt->LensDistortionIntensity(), bt->LDIntensity, 1e-3f);
    // The camera's layer and volume were handed over at bootstrap and are on, at full effect.
    rk::PostProcessLayer* layer = bt->mPPlayer.Get();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(bt->mPPVolume.Get(), nullptr);
    EXPECT_TRUE(layer->enabled());
    EXPECT_TRUE(bt->mPPVolume->enabled());
    layer->Refresh();
    EXPECT_NEAR(layer->settings().chromaticAberration.intensity, 1.f, 1e-4f);
    EXPECT_NEAR(layer->settings().lensDistortion.intensity, bt->LDIntensity, 1e-3f);
    // Frozen: no movement, and the room neither clears nor retargets during the slow motion.
    EXPECT_FALSE(room->IsCleared());

    Step(1.05 - Since(entry));
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(Player()->IsInBT());

    Step(1.95 - Since(entry));
    EXPECT_TRUE(Player()->IsInBT());
    EXPECT_EQ(exits, 0);
    EXPECT_NEAR(bt->ChromaticAberrationIntensity(), 0.f, 1e-4f);
    Step(2.05 - Since(entry));
    EXPECT_FALSE(Player()->IsInBT());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Player()->TargetTrans.Get(), nullptr);
    EXPECT_FALSE(layer->enabled());
    EXPECT_FALSE(bt->mPPVolume->enabled());

    // Cleared at the next physics step; the boss level's win comes 2 s later.
    mEngine->StepFrames(2);
    EXPECT_TRUE(room->IsCleared());
    Step(1.9);
    EXPECT_FALSE(IsOpen<PanelWin>());
    Step(0.2);
    EXPECT_TRUE(IsOpen<PanelWin>());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 4);
    Step(3.0);
    EXPECT_EQ(exits, 1);
}

class BulletTimeTest : public LevelplayTest {
protected:
    void SetUp() override {
        LevelplayTest::SetUp();
        rk::GameObject* host = rk::GameObject::Create("BT");
        mBT = host->AddComponent<BulletTimeController>();
        mBT->DelExit = [this] { ++mExits; };
    }
    BulletTimeController* mBT = nullptr;
    int mExits = 0;
};

TEST_F(BulletTimeTest, TheRampFollowsTheStageTableOnRealTime) {
    mBT->EnterBT();
    const float expected[] = {0.8f, 0.5f, 0.3f, 0.1f, 0.05f};
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        // Midway between two stage ticks (every 0.1 s of real time).
        Step(stage == 0 ? 0.15 : 0.1);
        EXPECT_FLOAT_EQ(rk::Time::timeScale(), expected[stage]);
        EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), expected[stage] * 0.02f);
    }
}

TEST_F(BulletTimeTest, ASecondEntryChangesNothingAndTheSequenceEndsOnce) {
    mBT->EnterBT();
    Step(0.75);
    mBT->EnterBT();
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 0.05f);
    Step(0.35);
    // Still back at normal speed 1 s after the first entry, not the second.
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
    Step(0.85);
    EXPECT_TRUE(mBT->IsInBT());
    Step(0.1);
    EXPECT_FALSE(mBT->IsInBT());
    EXPECT_EQ(mExits, 1);
    Step(3.0);
    EXPECT_EQ(mExits, 1);
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), 0.02f);
    // Idle again: a new entry is accepted.
    mBT->EnterBT();
    EXPECT_TRUE(mBT->IsInBT());
}

TEST_F(BulletTimeTest, AGameTimeDelayStartedAtEntryRunsLateInRealTime) {
    bool fired = false;
    const double start = rk::Time::unscaledTimeAsDouble();
    double firedAt = 0;
    mBT->EnterBT();
    mBT->Invoke("Probe", 1.f, [&] {
        fired = true;
        firedAt = Since(start);
    });
    Step(1.5);
    EXPECT_FALSE(fired);
    ASSERT_TRUE(StepUntil([&] { return fired; }, 3.0));
    // Game time runs at about a fifth of real time in the first second.
    EXPECT_GT(firedAt, 1.5);
}

TEST_F(BulletTimeTest, LosingTheControllerMidSequenceRestoresNormalSpeed) {
    mBT->EnterBT();
    Step(0.6);
    ASSERT_LT(rk::Time::timeScale(), 1.f);
    rk::Object::DestroyImmediate(mBT->gameObject());
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), 0.02f);
    Step(2.0);
    EXPECT_EQ(mExits, 0);
}

} // namespace
} // namespace test
