#include "EnemyFixture.h"

#include "levelplay/Door.h"

#include <btBulletDynamicsCommon.h>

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

} // namespace
} // namespace lptest
