/*
 * Holds the shipped prefab templates to the values level play expects of them. One test walks the
 * content folders and spawns whatever JSON it finds there, so a new template is covered without an
 * edit; the two others spawn named prefabs from tables and read back their tuning and physics
 * setup. Within a test all instances share one world and nothing removes the earlier ones, which
 * is why each spawn gets its own place.
 */
#include "EnemyFixture.h"

#include "foundation/ResourceManager.h"
#include "levelplay/Bomb.h"
#include "levelplay/Door.h"
#include "levelplay/EnemyStateWait.h"
#include "levelplay/HittableAttr.h"
#include "levelplay/NormalKickable.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicMaterial.h"

#include <filesystem>

namespace lptest {
namespace {

class LevelContentTest : public EnemyFixture {};

// Every template this side ships builds without a load error, on its own, at a pose.
TEST_F(LevelContentTest, EveryShippedTemplateInstantiatesCleanly) {
    const std::filesystem::path root = rk::Resources::ContentRoot();
    // Doubles as tally and placement: each template goes 3 units further along z, so the third
    // stands at z = 6, clear of those still in the world.
    int count = 0;
    for (const char* folder : {"Prefabs/Enemies", "Prefabs/FX", "Prefabs/Props"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            // Spawn takes the path without its extension, so "Prefabs/Props/Crate.json" becomes
            // "Prefabs/Props/Crate"; other file types in the folder are passed over.
            if (entry.path().extension() != ".json") continue;
            const std::string path = std::string(folder) + "/" + entry.path().stem().string();
            // Opened anew for each template and before the spawn, so an error from loading or from
            // the first frame is counted against the right path.
            rk::LogCapture log;
            rk::GameObject* go = Spawn(path, {0, 0, 3.f * static_cast<float>(count)});
            ASSERT_NE(go, nullptr) << path;
            mEngine->StepFrame();
            EXPECT_EQ(log.Count("[Error]"), 0) << path;
            ++count;
        }
    }
    // A lower bound lets content grow, yet fails when the folders are nearly empty and the loop
    // has checked next to nothing.
    EXPECT_GE(count, 9);
}

// The three enemies share one body: agent, kinematic root, the five triggers, named ragdoll parts
// with markers, five faces with Normal shown, an equipment piece; heavy and boss differ in tuning.
TEST_F(LevelContentTest, EnemiesCarryTheirBodyAndTuning) {
    struct Case {
        const char* Path;
        int HP;
        bool Boss;
    };
    const Case cases[] = {{"Prefabs/Enemies/Grunt", 1, false},
                          {"Prefabs/Enemies/Heavy", 3, false},
                          {"Prefabs/Enemies/Boss", 2, true}};
    float x = -6.f;
    for (const Case& c : cases) {
        // The step is added before use, so the three stand at x = -2, 2 and 6.
        Enemy* enemy = SpawnEnemy({x += 4.f, 0, 0}, c.Path);
        ASSERT_NE(enemy, nullptr) << c.Path;
        EXPECT_EQ(enemy->EnemyHP, c.HP) << c.Path;
        EXPECT_EQ(enemy->IsBoss(), c.Boss) << c.Path;
        EXPECT_EQ(enemy->KickForce(), c.Boss ? 40.f : 30.f) << c.Path;
        EXPECT_EQ(enemy->gameObject()->tag(), "Kickable");
        ASSERT_NE(enemy->Agent(), nullptr);
        ASSERT_NE(enemy->Body(), nullptr);
        EXPECT_TRUE(enemy->Body()->isKinematic());
        EXPECT_FALSE(enemy->Col()->isTrigger());
        ASSERT_NE(enemy->GetAnimator(), nullptr);
        EXPECT_EQ(enemy->HAttrList()->size(), 3u) << c.Path;
        EXPECT_EQ(enemy->HMDList()->size(), 3u) << c.Path;
        EXPECT_GE(enemy->DollBodies().size(), 8u) << c.Path;
        // While the enemy lives, physics must neither move the ragdoll parts nor let them collide:
        // each is kinematic and has its collider off.
        for (rk::Rigidbody* body : enemy->DollBodies()) {
            EXPECT_TRUE(body->isKinematic());
            EXPECT_EQ(body->gameObject()->layer(), Enemy::ENEMY_LAYER);
            EXPECT_FALSE(body->gameObject()->GetComponent<rk::Collider>()->enabled());
        }
        EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Normal));
        EXPECT_EQ(enemy->mEquipmentRigids.size(), 1u);
        EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateWait>());
    }
}

TEST_F(LevelContentTest, KickablesTakeTheirCreationValues) {
    struct Case {
        const char* Path;
        bool Always;
        float Force;
        int Hits;
        bool Kinematic;
    };
    // The door is the kinematic one, and the crate alone is kickable at all times.
    const Case cases[] = {{"Prefabs/Props/Crate", true, 60.f, 5, false},
                          {"Prefabs/Props/Door", false, 80.f, 2, true},
                          {"Prefabs/Props/Bomb", false, 30.f, 5, false}};
    float x = -6.f;
    for (const Case& c : cases) {
        rk::GameObject* go = Spawn(c.Path, {x += 4.f, 0, 0});
        ASSERT_NE(go, nullptr);
        auto* kickable = go->GetComponent<NormalKickable>();
        ASSERT_NE(kickable, nullptr) << c.Path;
        EXPECT_EQ(go->tag(), "Kickable");
        EXPECT_EQ(kickable->AlwaysKickable(), c.Always) << c.Path;
        EXPECT_EQ(kickable->KickForce(), c.Force) << c.Path;
        EXPECT_EQ(kickable->HAttr()->ActiveCount(), c.Hits) << c.Path;
        // The hit count is already set at creation, but the attribute itself must still be off.
        EXPECT_FALSE(kickable->HAttr()->IsActive);
        EXPECT_EQ(kickable->Body()->mass(), 2.f);
        EXPECT_EQ(kickable->Body()->isKinematic(), c.Kinematic) << c.Path;
        EXPECT_EQ(kickable->Body()->collisionDetectionMode(),
                  rk::CollisionDetectionMode::ContinuousSpeculative);
        // Checked first, because two null materials would pass the comparison below.
        ASSERT_NE(go->GetComponent<rk::Collider>()->material(), nullptr);
        // Compares pointers: the collider has to hold the very object the resource manager hands
        // out, not an equal copy.
        EXPECT_EQ(
            go->GetComponent<rk::Collider>()->material(),
            ResourceManager::Instance()->LoadRes<rk::PhysicMaterial>("PhysicMaterials/NormalKickableMat"));
    }
}

} // namespace
} // namespace lptest
