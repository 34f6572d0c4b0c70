#include "LevelplayFixture.h"

#include "foundation/Trigger.h"
#include "levelplay/EnemyStateWait.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "screens/PanelWin.h"
#include "support/TapPoint.h"

#include <glm/geometric.hpp>

#include <optional>

namespace test {
namespace {

// The shipped game from its start-up scene, played as a player plays it: the on-screen joystick held
// and steered by pointer events, the screens' buttons tapped at their places on the screen. Nothing
// is called on level play or the screens directly.
class PlaythroughTest : public LevelplayTest {
protected:
    static constexpr int STICK = 1;
    /// Where the thumb rests on the joystick area (lower part of the 1080 x 1920 screen).
    static constexpr glm::vec2 STICK_REST{540.f, 500.f};
    /// A pull far beyond the stick's base: full deflection.
    static constexpr float STICK_PULL = 400.f;

    void SetUp() override {
        Boot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        ASSERT_TRUE(mEngine->LoadSceneImmediate(rk::SceneManager::BuildScenes().front()));
        ASSERT_TRUE(StepUntil([] { return rk::SceneManager::GetActiveScene()->name() == "Game"; }, 2.0));
        mEngine->StepFrame();
    }
    void TearDown() override {
        ReleaseStick();
        LevelplayTest::TearDown();
    }

    /// The object at pPath under the UI root ("SafeArea/PanelWin/BtnNext"), or null.
    rk::GameObject* UiObject(const std::string& pPath) const {
        UIManager* ui = UI();
        rk::Transform* t = ui != nullptr ? ui->transform()->Find(pPath) : nullptr;
        return t != nullptr ? t->gameObject() : nullptr;
    }
    /// The middle of a control, when a pointer there reaches it (it is shown and nothing covers it).
    std::optional<glm::vec2> PointOf(const std::string& pPath) const {
        return rk::test::TapPoint(UiObject(pPath));
    }
    /// Waits (at most pLimit seconds) until the control can be tapped, then taps it.
    bool Tap(const std::string& pPath, double pLimit = 5.0) {
        if (!StepUntil([&] { return PointOf(pPath).has_value(); }, pLimit)) {
            ADD_FAILURE() << pPath << " never became tappable";
            return false;
        }
        rk::UIInput::Click(*PointOf(pPath));
        mEngine->StepFrame();
        return true;
    }

    /// Holds the stick pulled toward the world point pGoal, seen from the player: the stick's up is
    /// the player's forward, its right the player's right.
    void SteerToward(const glm::vec3& pGoal) {
        rk::Transform* t = Player()->transform();
        glm::vec3 to = pGoal - t->position();
        to.y = 0.f;
        if (glm::length(to) < 1e-3f) return ReleaseStick();
        to = glm::normalize(to);
        const glm::vec2 pull(glm::dot(to, t->right()), glm::dot(to, t->forward()));
        const glm::vec2 at = STICK_REST + STICK_PULL * glm::normalize(pull);
        if (!mHolding) {
            rk::UIInput::PointerDown(STICK, STICK_REST);
            mHolding = true;
        }
        rk::UIInput::PointerMove(STICK, at);
    }
    void ReleaseStick() {
        if (!mHolding) return;
        rk::UIInput::PointerUp(STICK, STICK_REST);
        mHolding = false;
    }

    /// Where a player steers: the target the game points at (an enemy, or a room's entrance), else
    /// the next room not yet cleared.
    glm::vec3 Goal() const {
        if (rk::Transform* target = Player()->TargetTrans.Get()) return target->position();
        for (const rk::Ref<Room>& room : Map()->AllRooms())
            if (room && !room->IsCleared()) {
                if (room->EntranceTrigger) return room->EntranceTrigger->transform()->position();
                return room->transform()->position();
            }
        return Player()->transform()->position();
    }

    /// Steers toward Goal() every frame until pDone holds or pLimit seconds pass.
    template <class F>
    bool PlayUntil(F pDone, double pLimit) {
        for (double t = 0; t < pLimit; t += FRAME) {
            if (pDone()) {
                ReleaseStick();
                mEngine->StepFrame();
                return true;
            }
            if (Player() != nullptr && Player()->IsAlive()) SteerToward(Goal());
            mEngine->StepFrame();
        }
        ReleaseStick();
        return pDone();
    }

    static bool IsAwake(const Enemy* pEnemy) {
        return pEnemy->IsAvailable() && pEnemy->CurrentState() != StateType::Of<EnemyStateWait>();
    }
    static bool IsRagdoll(const Enemy* pEnemy) {
        bool any = false;
        for (const rk::Ref<rk::Rigidbody>& body : pEnemy->DollBodies())
            if (body) {
                if (body->isKinematic()) return false;
                any = true;
            }
        return any;
    }
    std::string Progress() const {
        std::string out;
        if (Map() == nullptr) return "no map";
        for (const rk::Ref<Room>& room : Map()->AllRooms())
            if (room)
                out += room->gameObject()->name() + (room->HasEntered() ? " entered" : "") +
                       (room->IsCleared() ? " cleared" : "") + " left " +
                       std::to_string(room->LeftEnemyCount()) + "; ";
        const glm::vec3 p = Player()->transform()->position();
        out += "player at " + std::to_string(p.x) + ", " + std::to_string(p.z);
        return out;
    }

    bool mHolding = false;
};

// Main screen → the joystick starts the level → every room of the first guide level is cleared by
// kicks (enemies wake, die as ragdolls) → the win screen → the free role → the next level.
TEST_F(PlaythroughTest, SteeringThroughTheFirstGuideLevelWinsItAndGoesOnToTheNext) {
    rk::LogCapture log;
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(Map(), nullptr);
    ASSERT_EQ(Map()->transform()->root()->gameObject()->name(), "Guide01");
    ASSERT_TRUE(IsOpen<PanelMain>());
    const int level = GameManager::Instance()->CurrentLevel();

    SteerToward(Goal());
    mEngine->StepFrame();
    mEngine->StepFrame();
    EXPECT_FALSE(IsOpen<PanelMain>()) << "the first pull of the stick starts the level";
    EXPECT_TRUE(IsOpen<PanelGame>());

    std::vector<rk::Ref<Enemy>> enemies;
    for (const rk::Ref<Room>& room : Map()->AllRooms())
        for (const rk::Ref<Enemy>& enemy : room->AllEnemies())
            enemies.push_back(enemy);
    ASSERT_FALSE(enemies.empty()) << "the guide level holds real enemies";
    bool anyWoke = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            for (const rk::Ref<Enemy>& enemy : enemies)
                anyWoke = anyWoke || (enemy && IsAwake(enemy.Get()));
            return IsOpen<PanelWin>();
        },
        90.0))
        << Progress();
    EXPECT_TRUE(anyWoke) << "entering a room wakes its enemies";
    for (const rk::Ref<Enemy>& enemy : enemies) {
        ASSERT_TRUE(enemy);
        EXPECT_FALSE(enemy->IsAvailable());
        EXPECT_TRUE(IsRagdoll(enemy.Get())) << enemy->gameObject()->name() << " died as a ragdoll";
    }
    for (const rk::Ref<Room>& room : Map()->AllRooms())
        EXPECT_TRUE(room->IsCleared()) << room->gameObject()->name();
    EXPECT_TRUE(Player()->IsAlive());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), level + 1) << "the win advances the level";

    // The win screen offers a role; taking it for free, then the next level.
    const size_t roles = GameManager::Instance()->UnlockedRoleIDs().size();
    ASSERT_TRUE(Tap("SafeArea/PanelWin/Obtain/BtnNormalGet"));
    EXPECT_EQ(GameManager::Instance()->UnlockedRoleIDs().size(), roles + 1) << "the free role is granted";
    ASSERT_TRUE(Tap("SafeArea/PanelWin/BtnNext"));
    ASSERT_TRUE(StepUntil(
        [this] { return Map() != nullptr && Map()->transform()->root()->gameObject()->name() == "Guide02"; },
        3.0));
    mEngine->StepFrame();
    EXPECT_TRUE(IsOpen<PanelMain>());
    EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty()) << First(log.Texts(rk::LogLevel::Error));
}

// An enemy that reaches a player standing still kills him: the lose screen; the revive (granted at
// once in the SDK's no-ad mode) brings him back with the enemies standing, and they wake 2 s later.
TEST_F(PlaythroughTest, ADeathOpensTheLoseScreenAndARevivedPlayerMeetsTheEnemiesAgainTwoSecondsLater) {
    rk::LogCapture log;
    ASSERT_NE(Map(), nullptr);
    Room* first = Map()->AllRooms().at(0).Get();
    auto anyAwake = [&] {
        for (const rk::Ref<Enemy>& enemy : first->AllEnemies())
            if (enemy && IsAwake(enemy.Get())) return true;
        return false;
    };
    ASSERT_TRUE(PlayUntil(anyAwake, 20.0)) << Progress();
    // The player lets go of the stick and stands: the woken enemy walks up and attacks from its
    // reach, short of the kick volume, until the player's hit points are gone.
    ReleaseStick();
    StepUntil([this] { return IsOpen<PanelLose>(); }, 30.0);
    ASSERT_TRUE(IsOpen<PanelLose>()) << Progress();
    EXPECT_FALSE(Player()->IsAlive());
    const int living = first->LeftEnemyCount();
    ASSERT_GT(living, 0);

    ASSERT_TRUE(Tap("SafeArea/PanelLose/BtnReborn"));
    ASSERT_TRUE(StepUntil([this] { return Player()->IsAlive(); }, 1.0)) << "the revive is granted at once";
    EXPECT_FALSE(IsOpen<PanelLose>());
    EXPECT_EQ(Player()->PlayerHP, GameConfig::Instance()->PlayerHP);
    const double revived = rk::Time::time();
    EXPECT_FALSE(anyAwake()) << "the enemies stand while the player gets up";
    Step(1.9);
    EXPECT_FALSE(anyAwake());
    ASSERT_TRUE(StepUntil(anyAwake, 0.3)) << "they wake 2 s after the revive";
    EXPECT_NEAR(rk::Time::time() - revived, 2.0, 0.1);
    EXPECT_EQ(first->LeftEnemyCount(), living);
    EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty()) << First(log.Texts(rk::LogLevel::Error));
}

} // namespace
} // namespace test
