#include "EnemyFixture.h"

#include "foundation/CDTimer.h"
#include "levelplay/EnemyStateAttack.h"
#include "levelplay/EnemyStateHit.h"
#include "levelplay/EnemyStateStand.h"
#include "levelplay/EnemyStateWait.h"
#include "levelplay/EnemyStateWalk.h"
#include "levelplay/EnemyTarget.h"
#include "platform/anim/Animator.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace lptest {
namespace {

// The five triggers without transitions: a fired trigger stays set, so a test sees when it fired.
std::shared_ptr<const rk::AnimatorController> TriggerOnlyController() {
    std::vector<std::string> errors;
    return rk::AnimatorController::Parse(
        nlohmann::json::parse(R"({"parameters": ["anyToMoving", "anyToAttacking", "anyToIdle", "anyToHit",
            "anyToRecover"], "layers": [{"name": "Base Layer", "states": [{"name": "Still"}]}]})"),
        "Tests/TriggerOnly", errors);
}

struct Clock {
    float Game;
    float Real;
};

class EnemyStateTest : public EnemyFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        if (GetParam()) {
            // Bullet time: the game runs at 0.05 with steps of 0.001 s.
            rk::Time::SetTimeScale(0.05f);
            rk::Time::SetFixedDeltaTime(0.001f);
        }
    }
    float Scale() const { return GetParam() ? 0.05f : 1.f; }
    static Clock Now() { return {rk::Time::time(), rk::Time::unscaledTime()}; }

    Enemy* SpawnObserved(const glm::vec3& pPos) {
        Enemy* enemy = SpawnEnemy(pPos);
        enemy->GetAnimator()->Controller = TriggerOnlyController();
        return enemy;
    }
    /// Runs frames for pSeconds of game time, noting the clock whenever pFired turns true (and
    /// clearing what pFired watches with pClear).
    std::vector<Clock> Watch(float pSeconds, const std::function<bool()>& pFired,
                             const std::function<void()>& pClear) {
        std::vector<Clock> times;
        const float end = rk::Time::time() + pSeconds;
        while (rk::Time::time() < end) {
            mEngine->StepFrame();
            if (pFired()) {
                times.push_back(Now());
                pClear();
            }
        }
        return times;
    }
    std::vector<Clock> WatchHits(float pSeconds) {
        int seen = EnemyTarget::HitsDealt();
        return Watch(
            pSeconds, [&]() { return EnemyTarget::HitsDealt() != seen; },
            [&]() { seen = EnemyTarget::HitsDealt(); });
    }
    std::vector<Clock> WatchTrigger(Enemy* pEnemy, const char* pTrigger, float pSeconds) {
        rk::Animator* animator = pEnemy->GetAnimator();
        return Watch(
            pSeconds, [=]() { return animator->IsTriggerSet(pTrigger); },
            [=]() { animator->ResetTrigger(pTrigger); });
    }
    // Slack for one physics step plus one frame.
    float Slack() const { return rk::Time::fixedDeltaTime() + 1.f / 60.f * Scale() + 1e-4f; }
};

// A standing player is hit 0.8 s into every swing, one swing every AttackCD (2 s); in bullet time
// every one of those durations stretches twenty-fold in real time.
TEST_P(EnemyStateTest, AttackHitsAtTheActiveTimeOfEverySwing) {
    MakePlayer({0, 0, 1.5f});
    Enemy* enemy = SpawnObserved({0, 0, 0});
    mEngine->StepFrame();
    const Clock woke = Now();
    enemy->WakeUp();
    const std::vector<Clock> hits = WatchHits(6.5f);
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateAttack>());
    ASSERT_EQ(hits.size(), 3u);
    for (size_t i = 0; i < hits.size(); ++i) {
        const float expected = 0.8f + 2.f * static_cast<float>(i);
        EXPECT_NEAR(hits[i].Game - woke.Game, expected, 2 * Slack()) << "hit " << i;
        EXPECT_NEAR((hits[i].Real - woke.Real) * Scale(), expected, 2 * Slack()) << "hit " << i;
    }
}

// A player who steps beyond the extended reach before 0.8 s takes nothing from that swing; the
// enemy walks once the swing is over, and a new visit swings at once although the cool-down of the
// last one has not elapsed.
TEST_P(EnemyStateTest, LeavingTheReachDodgesTheSwingAndReturningSwingsAtOnce) {
    rk::GameObject* player = MakePlayer({0, 0, 1.5f});
    Enemy* enemy = SpawnObserved({0, 0, 0});
    enemy->MoveSpeed = 0.f;
    mEngine->StepFrame();
    enemy->WakeUp();
    RunGame(0.5f);
    player->transform()->SetPosition({0, 0, 6.f});
    EXPECT_TRUE(WatchHits(0.9f).empty());
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateAttack>()) << "the swing runs to its end";
    RunGame(0.2f);
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateWalk>());
    player->transform()->SetPosition({0, 0, 1.5f});
    mEngine->StepFrame();
    const Clock back = Now();
    const std::vector<Clock> hits = WatchHits(1.f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].Game - back.Game, 0.8f, 2 * Slack());
}

// Waiting fires "anyToIdle" once per visit, within 0.3 s of entry.
TEST_P(EnemyStateTest, WaitFiresIdleOncePerVisit) {
    Enemy* enemy = SpawnObserved({0, 0, 0});
    for (int visit = 0; visit < 4; ++visit) {
        enemy->GetAnimator()->ResetTrigger("anyToIdle");
        const Clock entry = Now();
        enemy->Freeze();
        const std::vector<Clock> fired = WatchTrigger(enemy, "anyToIdle", 1.f);
        ASSERT_EQ(fired.size(), 1u) << "visit " << visit;
        EXPECT_LE(fired[0].Game - entry.Game, EnemyStateWait::MAX_RANDOM_WAIT + Slack());
    }
}

// The hit reaction recovers after 1 s and walks 1 s later, also for an enemy told to stay put,
// which its room's wake call leaves waiting.
TEST_P(EnemyStateTest, HitReactionRecoversThenWalksEvenForStayingEnemies) {
    MakePlayer({0, 0, 8.f});
    Enemy* enemy = SpawnObserved({0, 0, 0});
    enemy->InitStay = true;
    enemy->EnemyHP = 2;
    mEngine->StepFrame();
    enemy->WakeUp();
    RunGame(0.5f);
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateWait>());
    const Clock hit = Now();
    enemy->KickedWithDir({1, 0, 0});
    const std::vector<Clock> recovered = WatchTrigger(enemy, "anyToRecover", 1.5f);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_NEAR(recovered[0].Game - hit.Game, 1.f, 2 * Slack());
    EXPECT_NEAR((recovered[0].Real - hit.Real) * Scale(), 1.f, 2 * Slack());
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateHit>());
    EXPECT_TRUE(RunUntil([&]() { return enemy->CurrentState() == StateType::Of<EnemyStateWalk>(); }, 0.6f));
    EXPECT_NEAR(rk::Time::time() - hit.Game, 2.f, 2 * Slack());
    EXPECT_TRUE(enemy->IsAvailable());
}

INSTANTIATE_TEST_SUITE_P(NormalAndBulletTime, EnemyStateTest, ::testing::Values(false, true),
                         [](const auto& pInfo) { return pInfo.param ? "BulletTime" : "Normal"; });

class EnemyStateEdges : public EnemyFixture {};

// Standing holds while the player is within reach and walks once it is not; a frozen enemy ignores
// the wake call only while it stays put; the hit reaction ignores freezing and waking.
TEST_F(EnemyStateEdges, StandFreezeAndWakeRules) {
    rk::GameObject* player = MakePlayer({0, 0, 1.5f});
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    enemy->StateMachine()->ChangeState<EnemyStateStand>();
    RunGame(0.5f);
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateStand>());
    player->transform()->SetPosition({0, 0, 5.f});
    RunGame(0.1f);
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateWalk>());
    enemy->EnemyHP = 2;
    enemy->KickedWithDir({1, 0, 0});
    enemy->Freeze();
    enemy->WakeUp();
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateHit>());
    enemy->Attack();
    EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateAttack>()) << "attack is unconditional";
}

// An enemy component removed during its hit reaction leaves timers on its object that run nothing.
TEST_F(EnemyStateEdges, TimersOutlivingTheEnemyRunNothing) {
    MakePlayer({0, 0, 1.5f});
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    enemy->EnemyHP = 3;
    rk::GameObject* go = enemy->gameObject();
    mEngine->StepFrame();
    enemy->WakeUp();
    RunGame(0.3f);
    enemy->KickedWithDir({1, 0, 0});
    rk::Object::DestroyImmediate(enemy);
    RunGame(3.f);
    for (CDTimer* timer : go->GetComponents<CDTimer>())
        EXPECT_FALSE(timer->IsRunning());
}

// Walking heads for the player on the navigation mesh and turns to face it.
TEST_F(EnemyStateEdges, WalkReachesThePlayerAndAttacks) {
    MakePlayer({0, 0, 6.f});
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    enemy->WakeUp();
    ASSERT_TRUE(RunUntil([&]() { return enemy->CurrentState() == StateType::Of<EnemyStateAttack>(); }, 8.f));
    EXPECT_GT(enemy->transform()->position().z, 2.5f);
    EXPECT_GT(enemy->transform()->forward().z, 0.95f);
}

} // namespace
} // namespace lptest
