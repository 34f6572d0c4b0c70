/*
 * Drives the player by the stick, target locks, bullet time and skin changes, and reads the
 * outcome from the agent, the transform, the animator and the open panels. Input and locks are set
 * first, then frames are stepped for the player to act on them; some queries are asked without a
 * frame in between. Tests that need a clean world for each table row call Restart, after which
 * pointers into the former scene are no longer valid.
 */
#include "LevelplayFixture.h"

#include "foundation/DataManager.h"
#include "foundation/LookAtSmooth.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/UISystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace test {
namespace {

class PlayerTest : public LevelplayTest {
protected:
    // The base step has to come first, since it creates the engine that loads the scene. Restart
    // calls SetUp virtually, so it passes through here and reloads "Game" as well.
    void SetUp() override {
        LevelplayTest::SetUp();
        LoadScene("Game");
    }
    rk::NavMeshAgent* Agent() const { return Player()->GetComponent<rk::NavMeshAgent>(); }
    // The axis keeps its value after the call, so later frames still see this deflection until
    // another one is set.
    void Stick(float pX, float pY, int pFrames = 2) {
        rk::UIInput::SetKeyAxis(pX, pY);
        mEngine->StepFrames(pFrames);
    }
};

TEST_F(PlayerTest, TheFirstDeflectionStartsPlayOnceAndTheThresholdIsExclusive) {
    // Each axis sits exactly on the threshold and must not start play, although the vector is
    // about 0.014 long, more than the 0.011 that does start it below. A check on the vector's
    // length would fail here.
    Stick(0.01f, 0.01f);
    EXPECT_TRUE(IsOpen<PanelMain>());
    Stick(0.011f, 0.f);
    EXPECT_FALSE(IsOpen<PanelMain>());
    EXPECT_TRUE(IsOpen<PanelGame>());
    // Letting go and pulling again must not open a second set of panels, so the layer count has to
    // stay the same.
    const int layers = UI()->UILayerCount();
    Stick(0.f, 0.f);
    Stick(0.f, 1.f);
    EXPECT_EQ(UI()->UILayerCount(), layers);
    EXPECT_TRUE(IsOpen<PanelGame>());
}

TEST_F(PlayerTest, ReleasedTheStickThePlayerStops) {
    Stick(0.f, 1.f, 30);
    const glm::vec3 moving = Player()->transform()->position();
    EXPECT_GT(moving.z, 0.5f);
    // The first 30 frames leave room for braking; only the drift over the next 30 is held to the
    // limit.
    Stick(0.f, 0.f, 30);
    const glm::vec3 stopped = Player()->transform()->position();
    Stick(0.f, 0.f, 30);
    EXPECT_LT(glm::distance(stopped, Player()->transform()->position()), 0.05f);
}

// OffAxis is the player's sideways distance from the line x = 0 through the entrance, and
// SpeedFactor scales the configured move speed.
struct ApproachCase {
    const char* Name;
    float OffAxis;
    float StickY;
    float SpeedFactor;
    bool HeadsForAxisPoint;
};

TEST_F(PlayerTest, TheEntranceApproachLinesThePlayerUp) {
    const ApproachCase cases[] = {
        {"1 unit off the axis", 1.f, 1.f, 0.7f, true},
        {"2 units off: full speed", 2.f, 1.f, 1.f, true},
        {"0.3 off: straight ahead", 0.3f, 1.f, 1.f, false},
        {"pulling back: free movement", 1.f, -1.f, 1.f, false},
    };
    for (const ApproachCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Stick(0.f, 0.f);
        rk::GameObject* entrance = rk::GameObject::Create("Door");
        entrance->transform()->SetPosition(glm::vec3(0.f, 0.f, 10.f));
        Player()->transform()->SetPosition(glm::vec3(c.OffAxis, 0.f, 6.f));
        Player()->LockTarget(entrance->transform(), true);
        rk::UIInput::SetKeyAxis(0.f, c.StickY);
        mEngine->StepFrame();
        // Read from the game's data, so the expected factors hold whatever the configured speed
        // is.
        const float speed = DataManager::Instance()->GetFloat("MoveSpeed");
        EXPECT_NEAR(Agent()->Speed, speed * c.SpeedFactor, 1e-4f);
        // On the entrance's axis, 4.5 units short of it. The player starts at z = 6, so heading
        // here means moving sideways and half a unit back.
        const glm::vec3 axisPoint(0.f, 0.f, 5.5f);
        const glm::vec3 dest = Agent()->destination();
        // Checks both ways: a row marked false must have its destination at least 0.1 away from
        // the axis point.
        EXPECT_EQ(glm::distance(glm::vec2(dest.x, dest.z), glm::vec2(axisPoint.x, axisPoint.z)) < 0.1f,
                  c.HeadsForAxisPoint);
    }
}

TEST_F(PlayerTest, LockTargetKeepsTheTurnSpeedAndFlagForTheSameTarget) {
    LookAtSmooth* look = Player()->GetComponent<LookAtSmooth>();
    rk::GameObject* a = rk::GameObject::Create("A");
    rk::GameObject* b = rk::GameObject::Create("B");
    Player()->LockTarget(a->transform(), true);
    EXPECT_FLOAT_EQ(look->RotateSpeed, 240.f);
    // Locking the same target again with the other flag changes nothing; only the new target b
    // brings 220 and clears the entrance flag.
    Player()->LockTarget(a->transform(), false);
    EXPECT_FLOAT_EQ(look->RotateSpeed, 240.f);
    EXPECT_TRUE(Player()->IsEntranceTarget());
    Player()->LockTarget(b->transform(), false);
    EXPECT_FLOAT_EQ(look->RotateSpeed, 220.f);
    EXPECT_FALSE(Player()->IsEntranceTarget());
}

TEST_F(PlayerTest, ALockedEnemyIsTurnedToOnlyWithTheRemoteSwitch) {
    for (bool lockEnemy : {false, true}) {
        SCOPED_TRACE(lockEnemy);
        Restart();
        // Has to follow Restart, which installs a new native layer and points mNative at it; a
        // switch set earlier would be lost.
        mNative->Bools["LockEnemy"] = lockEnemy;
        rk::GameObject* enemy = rk::GameObject::Create("Enemy");
        enemy->AddComponent<TestEnemy>();
        // Straight to the side, a quarter turn away, so the turn is still under way when it is
        // measured after 0.2 s.
        enemy->transform()->SetPosition(Player()->transform()->position() + glm::vec3(2.f, 0.f, 0.f));
        Player()->LockTarget(enemy->transform(), false);
        Step(0.2);
        // The angle is taken from the unrotated pose, which is how the player starts; the row with
        // the switch off confirms it by expecting 0.
        const float turned = glm::degrees(glm::angle(Player()->transform()->rotation()));
        // About 220 degrees per second of real time (44 in 0.2 s); restarting the turn every frame
        // lags it by a frame and the interpolation's chord shaves a little off.
        if (lockEnemy) {
            EXPECT_GT(turned, 32.f);
            EXPECT_LT(turned, 46.f);
        } else
            EXPECT_NEAR(turned, 0.f, 1e-3f);
    }
}

TEST_F(PlayerTest, BulletTimeFreezesTheStick) {
    // Gets the player moving first, so that bullet time has a motion to stop.
    Stick(0.f, 1.f, 10);
    Player()->BossBT();
    // The agent brakes with its acceleration, then stands.
    mEngine->StepFrames(15);
    const glm::vec3 at = Player()->transform()->position();
    // A full diagonal pull for 20 frames must neither restore the speed nor shift the player.
    Stick(1.f, 1.f, 20);
    EXPECT_FLOAT_EQ(Agent()->Speed, 0.f);
    EXPECT_FALSE(Player()->GetComponent<LookAtSmooth>()->enabled());
    EXPECT_LT(glm::distance(at, Player()->transform()->position()), 0.01f);
}

TEST_F(PlayerTest, AnEnemyTargetCountsOnlyAliveAndStrictlyInReach) {
    rk::GameObject* go = rk::GameObject::Create("Enemy");
    TestEnemy* enemy = go->AddComponent<TestEnemy>();
    const glm::vec3 at = Player()->transform()->position();
    // The reach is 3 units and the limit itself is outside: 2.9 counts, 3 does not. No frame is
    // stepped in between, so the answer has to come from the positions at the moment of the call.
    go->transform()->SetPosition(at + glm::vec3(0.f, 0.f, 2.9f));
    Player()->LockTarget(go->transform());
    EXPECT_TRUE(Player()->HasEnemyTarget());
    go->transform()->SetPosition(at + glm::vec3(0.f, 0.f, 3.f));
    EXPECT_FALSE(Player()->HasEnemyTarget());
    // Well within reach again, so only the missing hit points can turn the answer to false.
    go->transform()->SetPosition(at + glm::vec3(0.f, 0.f, 1.f));
    enemy->EnemyHP = 0;
    EXPECT_FALSE(Player()->HasEnemyTarget());
}

struct SkinCase {
    std::vector<int> Unlocked;
    int Current;
    int Next;
};

TEST_F(PlayerTest, ChangeSkinCyclesTheUnlockedRolesAndShowsTheModel) {
    // From 2 the choice wraps to 0; from 0 it skips the locked 1 and lands on 2; a current role
    // that is not unlocked gives way to 0; a single unlocked role stays.
    const SkinCase cases[] = {{{0, 1, 2}, 2, 0}, {{0, 2}, 0, 2}, {{0, 2}, 1, 0}, {{2}, 2, 2}};
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.Current);
        GameManager* game = GameManager::Instance();
        game->SetUnlockedRoleIDs(c.Unlocked);
        game->SetCurrentRoleID(c.Current);
        Player()->ChangeSkin();
        EXPECT_EQ(game->CurrentRoleID(), c.Next);
        rk::Transform* roles = Player()->RoleContainer.Get();
        // A role's ID is also its child index, and exactly one model may be active.
        for (int i = 0; i < roles->childCount(); ++i)
            EXPECT_EQ(roles->GetChild(i)->gameObject()->activeSelf(), i == c.Next) << i;
        ASSERT_NE(Player()->CurrentAnimator(), nullptr);
        EXPECT_EQ(Player()->CurrentAnimator()->gameObject(), roles->GetChild(c.Next)->gameObject());
        // The animation runs on real time, so slowed game time does not slow it.
        EXPECT_EQ(Player()->CurrentAnimator()->UpdateMode, rk::AnimatorUpdateMode::UnscaledTime);
    }
}

TEST_F(PlayerTest, AStandingPlayerPlaysARandomIdleEverySixToEightSeconds) {
    // The first one is due 2 s after the role is shown; then one every 6 to 8 s.
    rk::Animator* animator = Player()->CurrentAnimator();
    ASSERT_NE(animator, nullptr);
    int idles = 0;
    bool wasIdle = false;
    // Covers 25 s. With gaps of 6 s idles fall due at 2, 8, 14 and 20 s, with gaps of 8 s at 2, 10
    // and 18 s; the bounds of 3 to 5 leave one to spare at the top.
    for (int frame = 0; frame < 60 * 25; ++frame) {
        mEngine->StepFrame();
        const auto state = animator->GetCurrentAnimatorStateInfo(0);
        const bool randomIdle = state.IsName("Idle2") || state.IsName("Idle3");
        // Counts only the frame on which an idle begins, as one idle lasts many frames.
        if (randomIdle && !wasIdle) ++idles;
        wasIdle = randomIdle;
    }
    EXPECT_GE(idles, 3);
    EXPECT_LE(idles, 5);
}

} // namespace
} // namespace test
