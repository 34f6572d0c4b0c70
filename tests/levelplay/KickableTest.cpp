#include "EnemyFixture.h"

#include "levelplay/Bomb.h"
#include "levelplay/Door.h"
#include "levelplay/HittableAttr.h"
#include "levelplay/NormalKickable.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Scene.h"
#include "platform/fx/MeshExploder.h"
#include "platform/nav/NavMeshObstacle.h"

#include <nlohmann/json.hpp>

namespace lptest {
namespace {

class KickableTest : public EnemyFixture {
protected:
    /// A kicker at pPos facing +z.
    static rk::Transform* Kicker(const glm::vec3& pPos) {
        rk::GameObject* go = rk::GameObject::Create("Kicker");
        go->transform()->SetPosition(pPos);
        return go->transform();
    }
    template <class K>
    K* SpawnKickable(const std::string& pPath, const glm::vec3& pPos) {
        rk::GameObject* go = Spawn(pPath, pPos);
        return go != nullptr ? go->GetComponent<K>() : nullptr;
    }
};

// A kicked prop flies along the kicker's forward, lifted, and can be kicked again and again; its
// marker is armed by the first kick only, so five knock-downs are all it ever deals.
TEST_F(KickableTest, PropFliesAndKeepsItsFiveHitsForLife) {
    auto* prop = SpawnKickable<NormalKickable>("Prefabs/Props/Crate", {0, 0, 0});
    RunGame(0.5f);
    prop->Kicked(Kicker({0, 0, -1}));
    EXPECT_FALSE(prop->HasBeenKicked());
    EXPECT_TRUE(prop->HAttr()->IsActive);
    const glm::vec3 v = prop->Body()->velocity();
    EXPECT_NEAR(glm::length(v), 60.f / 2.f, 0.5f) << "impulse 60 on mass 2";
    EXPECT_NEAR(v.y / v.z, 0.2f, 0.01f);
    for (int i = 0; i < 5; ++i)
        prop->HAttr()->ReduceActiveCount();
    EXPECT_FALSE(prop->HAttr()->IsActive);
    RunGame(2.f);
    prop->Kicked(Kicker(prop->transform()->position() - glm::vec3(0, 0, 1)));
    EXPECT_FALSE(prop->HAttr()->IsActive) << "a spent prop stays harmless";
    EXPECT_GT(prop->Body()->velocity().z, 10.f) << "but still flies";
}

// A door holds still and carves until kicked; then it flies, stops carving and is kicked for good.
TEST_F(KickableTest, DoorIsKickedOnceAndStopsCarving) {
    auto* door = SpawnKickable<Door>("Prefabs/Props/Door", {0, 0, 0});
    auto* obstacle = door->GetComponent<rk::NavMeshObstacle>();
    EXPECT_TRUE(obstacle->Carving);
    EXPECT_FLOAT_EQ(obstacle->CarvingTimeToStationary, 5.f);
    door->EnableKickable(false);
    EXPECT_EQ(door->gameObject()->tag(), "Untagged");
    door->EnableKickable(true);
    EXPECT_EQ(door->gameObject()->tag(), "Kickable");
    RunGame(0.2f);
    EXPECT_TRUE(door->Body()->isKinematic());
    door->Kicked(Kicker({0, 0, -1}));
    EXPECT_TRUE(door->HasBeenKicked());
    EXPECT_FALSE(door->Body()->isKinematic());
    EXPECT_FALSE(obstacle->enabled());
    EXPECT_TRUE(door->HAttr()->IsActive);
    RunGame(0.5f);
    EXPECT_GT(door->transform()->position().z, 1.f);
}

// A bomb that collides within 0.1 s of its kick does not explode; its first collision after arming
// does: collider and visual off, the effect spawned, once.
TEST_F(KickableTest, BombArmsAfterItsDelayAndExplodesOnTheNextCollision) {
    auto* bomb = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {0, 0, 0});
    MakeBox("Wall", {0, 0.5f, 1.0f}, {4, 1, 0.2f}, 0, false);
    RunGame(0.3f);
    bomb->Kicked(Kicker({0, 0, -1}));
    EXPECT_TRUE(bomb->HasBeenKicked());
    EXPECT_FALSE(bomb->IsArmed());
    RunGame(0.08f);
    EXPECT_FALSE(bomb->HasExploded()) << "the wall is hit before arming";
    RunGame(0.03f);
    EXPECT_TRUE(bomb->IsArmed());
    ASSERT_TRUE(RunUntil([&]() { return bomb->HasExploded(); }, 2.f)) << "the next touch, the floor";
    EXPECT_FALSE(bomb->IsArmed());
    RunGame(0.05f);
    EXPECT_FALSE(bomb->GetComponent<rk::Collider>()->enabled()) << "off from the next step on";
    ASSERT_NE(bomb->mExploder, nullptr);
    EXPECT_FALSE(bomb->mExploder->gameObject()->activeSelf()) << "the visual is blown apart and hidden";
    EXPECT_NE(rk::GameObject::Find("BombExplosion"), nullptr);
    bomb->Explode();
    RunGame(0.1f);
    int effects = 0;
    for (rk::GameObject* root : mEngine->ActiveScene()->GetRootGameObjects())
        effects += root->name() == "BombExplosion" && root->activeSelf() ? 1 : 0;
    EXPECT_EQ(effects, 1) << "a bomb explodes once (a second blast waits idle in the effect pool)";
}

// A chain: an armed bomb flies into an enemy, which dies and explodes the bomb on that touch; the
// enemy's ragdoll flies on into a second armed bomb, which explodes in turn.
TEST_F(KickableTest, BombChainThroughAFlyingRagdoll) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    auto* first = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {0, 0.6f, -3.f});
    // The second bomb sits on a shelf at chest height, right in the ragdoll's way.
    auto* second = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {0, 0.8f, 0.9f});
    second->Body()->SetIsKinematic(true);
    RunGame(0.3f);
    second->Active();
    first->Body()->SetUseGravity(false);
    first->Active();
    first->HAttr()->Active();
    first->Body()->SetVelocity({0, 0, 15.f});
    ASSERT_TRUE(RunUntil([&]() { return first->HasExploded(); }, 1.f));
    EXPECT_EQ(enemy->EnemyHP, 0) << "the flying bomb killed the enemy on the same touch";
    EXPECT_TRUE(RunUntil([&]() { return second->HasExploded(); }, 1.f)) << "the ragdoll set off the second";
}

// An effect whose creation sets off another bomb, while the first explosion is still being
// processed, explodes the second on the next physics step instead of nesting, and once.
class ChainProbe : public rk::Behaviour {
public:
    static inline Bomb* Next = nullptr;
    static inline bool NextExplodedAtOnce = false;

protected:
    void Awake() override {
        if (Next == nullptr) return;
        Next->Explode();
        NextExplodedAtOnce = Next->HasExploded();
    }
};

TEST_F(KickableTest, ExplosionDuringAnExplosionWaitsOneStep) {
    rk::TypeRegistry::Instance().Component<ChainProbe>("ChainProbe");
    std::vector<std::string> errors;
    auto effect = rk::Template::Compile(
        nlohmann::json::parse(R"({"name": "ChainEffect", "components": [{"type": "ChainProbe"}]})"),
        "Tests/ChainEffect", errors);
    ASSERT_NE(effect, nullptr);
    auto* first = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {0, 0, 0});
    auto* second = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {3, 0, 0});
    auto* third = SpawnKickable<Bomb>("Prefabs/Props/Bomb", {6, 0, 0});
    first->mExplodeFX = effect;
    second->mExplodeFX = effect;
    RunGame(0.2f);
    ChainProbe::Next = second;
    first->Explode();
    EXPECT_TRUE(first->HasExploded());
    EXPECT_FALSE(ChainProbe::NextExplodedAtOnce);
    EXPECT_FALSE(second->HasExploded());
    ChainProbe::Next = third;
    RunUntil([&]() { return second->HasExploded(); }, 0.05f);
    EXPECT_TRUE(second->HasExploded()) << "one link per physics step";
    EXPECT_FALSE(third->HasExploded());
    RunUntil([&]() { return third->HasExploded(); }, 0.05f);
    EXPECT_TRUE(third->HasExploded());
    ChainProbe::Next = nullptr;
}

} // namespace
} // namespace lptest
