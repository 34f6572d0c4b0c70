#include "EnemyFixture.h"

#include "levelplay/BreakableUnit.h"
#include "levelplay/Door.h"
#include "levelplay/KickableUnit.h"
#include "platform/fx/RigidDemolition.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace lptest {
namespace {

class SettleTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        // Wide enough that a kicked body lands and slides on it.
        MakeBox("Hall", {0, -0.5f, 0}, {200, 1, 200}, MAP_LAYER, false);
    }
    rk::Transform* Kicker(const glm::vec3& pPos) {
        rk::GameObject* go = rk::GameObject::Create("Kicker");
        go->transform()->SetPosition(pPos);
        return go->transform();
    }
};

// Dead enemies kicked into a heap come to rest and sleep, each still in its own shape: the parts'
// colliders are switched on at death, and their joints must hold the bones as they were built or
// the bones fold into each other and fight for ever.
TEST_F(SettleTest, KickedRagdollsComeToRestAndSleep) {
    std::vector<Enemy*> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(SpawnEnemy({1.2f * static_cast<float>(i - 1), 0, 0}));
    mEngine->StepFrame();
    rk::Transform* kicker = Kicker({0, 0, -1});
    for (Enemy* enemy : enemies)
        enemy->Kicked(kicker);
    auto asleep = [&]() {
        for (Enemy* enemy : enemies)
            for (rk::Rigidbody* body : enemy->DollBodies())
                if (!body->IsSleeping()) return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(asleep, 8.f)) << "every part sleeps within 8 s";
    for (Enemy* enemy : enemies) {
        SCOPED_TRACE(enemy->GetInstanceID());
        rk::Transform* pelvis = Part(enemy, "pelvis")->transform();
        EXPECT_GT(glm::distance(pelvis->position(), enemies[0]->transform()->position()), 3.f) << "it flew";
        EXPECT_NEAR(glm::length(Part(enemy, "spine_02")->transform()->localPosition()), 0.16f, 0.05f);
        EXPECT_NEAR(glm::length(Part(enemy, "thigh_l")->transform()->localPosition()), 0.149f, 0.05f);
    }
}

// A dead body is asleep soon after it lands instead of rocking its limbs on the floor for seconds.
// A crate dropped onto it wakes it, and it settles again.
TEST_F(SettleTest, LandedBodySleepsSoonAndSettlesAgainAfterAHit) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    enemy->Kicked(Kicker({0, 0, -1}));
    auto landed = [&]() { return enemy->ShownFace() == static_cast<int>(EnemyEmoji::Dead); };
    ASSERT_TRUE(RunUntil(landed, 5.f));
    auto asleep = [&]() {
        for (rk::Rigidbody* body : enemy->DollBodies())
            if (!body->IsSleeping()) return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(asleep, 2.5f)) << "every part sleeps within 2.5 s of landing";

    rk::Rigidbody* pelvis = Part(enemy, "pelvis");
    rk::GameObject* crate = Spawn("Prefabs/Props/Crate", pelvis->position() + glm::vec3(0, 1.5f, 0));
    ASSERT_NE(crate, nullptr);
    auto awake = [&]() { return !pelvis->IsSleeping(); };
    ASSERT_TRUE(RunUntil(awake, 2.f)) << "the crate's fall wakes the body";
    EXPECT_TRUE(RunUntil(asleep, 2.f)) << "and again within 2 s of the hit";
}

// A wall blown apart falls into a heap of fragments that comes to rest and sleeps.
TEST_F(SettleTest, BlownApartWallFragmentsComeToRestAndSleep) {
    rk::GameObject* wall = Spawn("Prefabs/Props/Wall", {0, 0, 0});
    ASSERT_NE(wall, nullptr);
    auto* unit = wall->GetComponent<BreakableUnit>();
    // As the map prepares its breakables at load.
    unit->Fragment();
    unit->AttachRigid();
    mEngine->StepFrame();
    unit->Crumble(true);
    std::vector<rk::Rigidbody*> fragments;
    for (rk::RigidDemolition* piece : wall->GetComponentsInChildren<rk::RigidDemolition>(true))
        for (rk::Rigidbody* body : piece->bodies())
            fragments.push_back(body);
    ASSERT_GE(fragments.size(), 8u);
    mEngine->StepFrame();
    ASSERT_FALSE(fragments.front()->IsSleeping());
    auto asleep = [&]() {
        return std::all_of(fragments.begin(), fragments.end(),
                           [](const rk::Rigidbody* pBody) { return pBody->IsSleeping(); });
    };
    EXPECT_TRUE(RunUntil(asleep, 10.f)) << "every fragment sleeps within 10 s";
    for (const rk::Rigidbody* body : fragments)
        EXPECT_GT(body->position().y, -0.1f) << "on the floor, not through it";
}

// A door kicked straight at a wall a step's flight away stops at the wall instead of passing it,
// whether it meets the wall flat or turned edge-on; so does a prop.
TEST_F(SettleTest, KickedDoorsAndPropsStopAtAWall) {
    struct Case {
        const char* Prefab;
        float Yaw; // degrees the body is turned from facing the wall
        float Gap; // metres from the body's centre to the wall's face
    };
    const Case cases[] = {
        {"Prefabs/Props/Door", 0.f, 0.5f},
        {"Prefabs/Props/Door", 90.f, 1.2f},
        {"Prefabs/Props/Door", 45.f, 1.f},
        {"Prefabs/Props/Crate", 0.f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Prefab) + " yaw " + std::to_string(c.Yaw));
        Restart();
        MakeBox("Hall", {0, -0.5f, 0}, {200, 1, 200}, MAP_LAYER, false);
        constexpr float THICKNESS = 0.4f;
        MakeBox("Wall", {0, 3.f, c.Gap + THICKNESS / 2}, {12, 6, THICKNESS}, MAP_LAYER + 1, false);
        rk::GameObject* body =
            Spawn(c.Prefab, {0, 0, 0}, glm::angleAxis(glm::radians(c.Yaw), glm::vec3(0, 1, 0)));
        ASSERT_NE(body, nullptr);
        mEngine->StepFrame();
        auto* kickable = body->GetComponent<KickableUnit>();
        ASSERT_NE(kickable, nullptr);
        kickable->Kicked(Kicker({0, 0, -1}));
        float farthest = -1e9f;
        for (int i = 0; i < 100; ++i) {
            mEngine->StepFrame();
            farthest = std::max(farthest, body->GetComponent<rk::Rigidbody>()->worldCenterOfMass().z);
        }
        EXPECT_LT(farthest, c.Gap) << "its centre never passed the wall's face";
        EXPECT_GT(body->GetComponent<rk::Rigidbody>()->position().y, -0.5f) << "and it is still on the floor";
    }
}

} // namespace
} // namespace lptest
