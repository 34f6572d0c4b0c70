#include "LevelplayFixture.h"

#include "foundation/Trigger.h"
#include "levelplay/Door.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

/// A prop that counts its kicks; a one-shot one (a bomb) marks itself kicked.
class TestProp : public KickableUnit {
public:
    int KickCount = 0;
    bool OneShot = false;
    void Kicked(rk::Transform*) override {
        ++KickCount;
        if (OneShot) mHasBeenKicked = true;
    }
};

class KickTest : public LevelplayTest {
protected:
    void SetUp() override {
        LevelplayTest::SetUp();
        LoadScene("Game");
    }

    /// Places a kickable in the player's kick volume (pSide shifts it sideways inside the volume).
    template <class K>
    K* PlaceKickable(float pSide = 0.f, bool pKinematicBody = false) {
        rk::GameObject* go = rk::GameObject::Create("Kickable");
        go->SetActive(false);
        go->SetTag(KickableUnit::KICKABLE_TAG);
        go->transform()->SetPosition(Player()->transform()->TransformPoint(glm::vec3(pSide, 1.f, 0.9f)));
        if (pKinematicBody) go->AddComponent<rk::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<rk::BoxCollider>()->SetSize(glm::vec3(0.3f));
        K* kickable = go->AddComponent<K>();
        go->SetActive(true);
        return kickable;
    }

    bool KickVolumeOn() const {
        return Player()->KickTrigger->gameObject()->GetComponent<rk::Collider>()->enabled();
    }

    /// Real seconds since the kick started (the frame that saw IsKicking first).
    void StepToKickTime(double pSeconds) { Step(pSeconds - (rk::Time::unscaledTimeAsDouble() - mKickStart)); }
    bool WaitForKick() {
        const bool started = StepUntil([&] { return Player()->IsKicking(); }, 1.0);
        mKickStart = rk::Time::unscaledTimeAsDouble();
        return started;
    }
    double mKickStart = 0;
};

TEST_F(KickTest, APropIsKickedAtOnceAndTheCoolDownRunsFromTheSwing) {
    Player()->KickCD = 2.f;
    auto* door = PlaceKickable<Door>();
    int kicks = 0;
    // The door's own kick is not built here; count the impacts through the player's binding instead.
    ASSERT_TRUE(WaitForKick());
    auto inner = Player()->DelKick;
    Player()->DelKick = [&](rk::Transform* pKicker) {
        ++kicks;
        inner(pKicker);
    };
    EXPECT_FALSE(KickVolumeOn());
    // No target changes while kicking.
    rk::Transform* before = Player()->TargetTrans.Get();
    Player()->LockTarget(rk::GameObject::Create("Elsewhere")->transform(), false);
    EXPECT_EQ(Player()->TargetTrans.Get(), before);
    StepToKickTime(0.45);
    EXPECT_EQ(kicks, 0);
    StepToKickTime(0.55);
    EXPECT_EQ(kicks, 1);
    StepToKickTime(0.75);
    EXPECT_TRUE(Player()->IsKicking());
    StepToKickTime(0.85);
    EXPECT_FALSE(Player()->IsKicking());
    EXPECT_EQ(Player()->TargetTrans.Get(), nullptr);
    // Gone before the volume comes back, so the check below sees the volume and not a new kick.
    rk::Object::Destroy(door->gameObject());
    // The volume stays off until 2 s after the swing began, although the kick ended at 0.8 s.
    StepToKickTime(1.95);
    EXPECT_FALSE(KickVolumeOn());
    StepToKickTime(2.05);
    EXPECT_TRUE(KickVolumeOn());
}

TEST_F(KickTest, TheImpactSpawnsTheKickEffectAtTheFoot) {
    auto* prop = PlaceKickable<TestProp>();
    ASSERT_TRUE(WaitForKick());
    EXPECT_EQ(rk::GameObject::Find("KickFx"), nullptr);
    // Where the foot is at the impact: the leg at its parent's origin.
    const glm::vec3 impactPoint = Player()->MyLegTrans->parent()->position();
    StepToKickTime(0.55);
    rk::GameObject* fx = rk::GameObject::Find("KickFx");
    ASSERT_NE(fx, nullptr);
    EXPECT_LT(glm::distance(fx->transform()->position(), impactPoint), 0.05f);
    EXPECT_EQ(fx->transform()->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    // The effect removes itself (the prop goes first, or the next kick would spawn another).
    rk::Object::Destroy(prop->gameObject());
    Step(1.1);
    EXPECT_EQ(rk::GameObject::Find("KickFx"), nullptr);
}

TEST_F(KickTest, TwoKickablesInTheVolumeAreKickedOneSequenceAtATime) {
    auto* left = PlaceKickable<TestProp>(-0.3f);
    auto* right = PlaceKickable<TestProp>(0.3f);
    ASSERT_TRUE(WaitForKick());
    StepToKickTime(0.95);
    EXPECT_EQ(left->KickCount + right->KickCount, 1);
    // Ordinary props stay kickable: the cool-down's end (1 s) starts the next sequence.
    StepToKickTime(1.65);
    EXPECT_EQ(left->KickCount + right->KickCount, 2);
}

TEST_F(KickTest, AOneShotKickableIsNeverKickedAgain) {
    auto* bomb = PlaceKickable<TestProp>();
    bomb->OneShot = true;
    ASSERT_TRUE(WaitForKick());
    Step(4.0);
    EXPECT_EQ(bomb->KickCount, 1);
    EXPECT_FALSE(Player()->IsKicking());
}

struct EnemyKickCase {
    bool BulletTime;
    double ImpactAt;
};

TEST_F(KickTest, AnEnemyIsFacedFirstSlowerInBulletTime) {
    for (const EnemyKickCase c : {EnemyKickCase{false, 0.6}, EnemyKickCase{true, 0.8}}) {
        SCOPED_TRACE(c.BulletTime);
        Restart();
        if (c.BulletTime) Player()->BossBT();
        auto* enemy = PlaceKickable<TestEnemy>(0.f, true);
        enemy->EnemyHP = 3;
        ASSERT_TRUE(WaitForKick());
        StepToKickTime(c.ImpactAt - 0.05);
        EXPECT_EQ(enemy->KickCount, 0);
        StepToKickTime(c.ImpactAt + 0.05);
        EXPECT_EQ(enemy->KickCount, 1);
        EXPECT_EQ(enemy->EnemyHP, 2);
    }
}

TEST_F(KickTest, AnEnemyThatIsNotAvailableIsNotKicked) {
    auto* enemy = PlaceKickable<TestEnemy>(0.f, true);
    enemy->EnemyHP = 0;
    Step(1.0);
    EXPECT_FALSE(Player()->IsKicking());
    EXPECT_EQ(enemy->KickCount, 0);
    enemy->EnemyHP = 1;
    EXPECT_TRUE(WaitForKick());
}

TEST_F(KickTest, AnUntaggedObjectOrATagWithoutKickableIsIgnored) {
    auto* prop = PlaceKickable<TestProp>();
    prop->gameObject()->SetTag(KickableUnit::UNTAGGED_TAG);
    Step(0.5);
    EXPECT_FALSE(Player()->IsKicking());
    rk::LogCapture log;
    rk::GameObject* bare = rk::GameObject::Create("Bare");
    bare->SetTag(KickableUnit::KICKABLE_TAG);
    bare->transform()->SetPosition(Player()->transform()->TransformPoint(glm::vec3(0.f, 1.f, 0.9f)));
    bare->AddComponent<rk::BoxCollider>()->SetSize(glm::vec3(0.3f));
    Step(0.5);
    EXPECT_FALSE(Player()->IsKicking());
    EXPECT_EQ(log.Count("is tagged \"Kickable\" but has no KickableUnit"), 1);
}

} // namespace
} // namespace test
