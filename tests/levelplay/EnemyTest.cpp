#include "EnemyFixture.h"

#include "levelplay/EnemyStateHit.h"
#include "levelplay/EnemyStateWait.h"
#include "levelplay/EnemyStateWalk.h"
#include "levelplay/HitMapDetector.h"
#include "levelplay/HittableAttr.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/AllocationCounter.h"

namespace lptest {
namespace {

class EnemyTest : public EnemyFixture {
protected:
    /// A kicker standing pDistance behind the enemy (at -z), facing it.
    rk::Transform* Kicker(Enemy* pEnemy, float pDistance = 1.f) {
        rk::GameObject* go = rk::GameObject::Create("Kicker");
        go->transform()->SetPosition(pEnemy->transform()->position() - glm::vec3(0, 0, pDistance));
        return go->transform();
    }
    static int Counter(Enemy* pEnemy, int& pCount) {
        pEnemy->DelEnemyClear = [&pCount]() { ++pCount; };
        return 0;
    }
};

// With one hit point any kick kills; with three the first two hop the enemy 3.5 m away into its hit
// reaction (no kick lands meanwhile), the third kills.
TEST_F(EnemyTest, KicksCostOneHitPointEach) {
    Enemy* enemy = SpawnEnemy({0, 0, 0}, "Prefabs/Enemies/Heavy");
    int deaths = 0;
    Counter(enemy, deaths);
    mEngine->StepFrame();
    for (int kick = 1; kick <= 2; ++kick) {
        const glm::vec3 before = enemy->transform()->position();
        enemy->Kicked(Kicker(enemy));
        EXPECT_EQ(enemy->EnemyHP, 3 - kick);
        EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateHit>());
        EXPECT_FALSE(enemy->IsAvailable());
        EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Hurt));
        enemy->Kicked(Kicker(enemy));
        EXPECT_EQ(enemy->EnemyHP, 3 - kick) << "a kick during the hit reaction does nothing";
        RunGame(0.6f);
        const glm::vec3 moved = enemy->transform()->position() - before;
        EXPECT_NEAR(moved.z, 3.5f, 0.05f);
        EXPECT_NEAR(moved.x, 0.f, 0.05f);
        RunGame(1.6f);
        EXPECT_TRUE(enemy->CurrentState() == StateType::Of<EnemyStateWalk>()) << "walks 2 s after the hit";
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(enemy->mEquipmentRigids.size(), 0u) << "the helmet fell at the first hit";
    enemy->Kicked(Kicker(enemy));
    EXPECT_EQ(enemy->EnemyHP, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(enemy->HasBeenKicked());
    EXPECT_FALSE(enemy->GetAnimator()->enabled());
    EXPECT_FALSE(enemy->Agent()->enabled());
    EXPECT_TRUE(enemy->Col()->isTrigger());
    EXPECT_FALSE(enemy->StateMachine()->IsActive());
    for (rk::Rigidbody* body : enemy->DollBodies()) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->gameObject()->GetComponent<rk::Collider>()->enabled());
    }
    EXPECT_TRUE(enemy->HAttrList()->front()->IsActive);
}

// A hop stops a body's radius short of a wall or a door in its way, so a kicked enemy never lands
// off the map, alive and out of reach; a prop on the door's layer is flown over.
TEST_F(EnemyTest, HopStopsShortOfWallsAndDoors) {
    struct Case {
        const char* Name;
        int Layer;        // of a static block whose near face is 2 m ahead; -1: none
        bool Door;        // a door 2 m ahead
        bool CrateBefore; // a crate 1 m ahead
        float Landing;    // expected distance hopped
    };
    constexpr float RADIUS = 0.35f; // the Heavy's agent
    const Case cases[] = {
        {"open floor", -1, false, false, 3.5f},
        {"wall", 10, false, false, 2.f - RADIUS},
        {"map block", 9, false, false, 2.f - RADIUS},
        {"door", -1, true, false, 2.f - RADIUS},
        {"door behind a crate", -1, true, true, 2.f - RADIUS},
        {"crate only", -1, false, true, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Enemy* enemy = SpawnEnemy({0, 0, 0}, "Prefabs/Enemies/Heavy");
        ASSERT_NE(enemy, nullptr);
        ASSERT_NEAR(enemy->Agent()->Radius, RADIUS, 1e-6f);
        if (c.Layer >= 0) MakeBox("Wall", {0, 1, 2.5f}, {12, 2, 1}, c.Layer, false);
        if (c.Door) {
            ASSERT_NE(Spawn("Prefabs/Props/Door", {0, 0, 2.1f}), nullptr);
        }
        if (c.CrateBefore) {
            ASSERT_NE(Spawn("Prefabs/Props/Crate", {0, 0.3f, 1.f}), nullptr);
        }
        mEngine->StepFrame();
        enemy->Kicked(Kicker(enemy));
        RunGame(0.6f);
        EXPECT_EQ(enemy->EnemyHP, 2);
        EXPECT_NEAR(enemy->transform()->position().z, c.Landing, 0.06f);
        EXPECT_NEAR(enemy->transform()->position().x, 0.f, 0.05f);
    }
}

// A dropped equipment piece leaves the body and collides again, so it lands instead of falling
// through the floor.
TEST_F(EnemyTest, DroppedEquipmentLandsOnTheFloor) {
    Enemy* enemy = SpawnEnemy({0, 0, 0}, "Prefabs/Enemies/Heavy");
    rk::Rigidbody* helmet = enemy->mEquipmentRigids.front().Get();
    mEngine->StepFrame();
    enemy->Kicked(Kicker(enemy));
    EXPECT_EQ(helmet->transform()->parent(), nullptr);
    EXPECT_FALSE(helmet->isKinematic());
    RunGame(3.f);
    EXPECT_GT(helmet->transform()->position().y, -0.2f);
    EXPECT_LT(helmet->transform()->position().y, 0.5f);
    for (rk::Rigidbody* body : enemy->DollBodies())
        EXPECT_NE(body, helmet);
}

// The flying-body rule: faster than 3 m/s relative to the enemy, on layer 0 (hurts everyone) or 8
// (hurts all but bosses); the hit sets the enemy's kick force to the speed within [5, 30].
TEST_F(EnemyTest, FlyingBodiesHurtByLayerAndSpeed) {
    struct Case {
        int Layer;
        float Speed;
        bool Boss;
        bool Hurts;
        float Force;
    };
    const Case cases[] = {
        {0, 3.f, false, false, 30.f}, {0, 3.01f, false, true, 5.f}, {0, 50.f, false, true, 30.f},
        {0, 12.f, false, true, 12.f}, {8, 8.f, false, true, 8.f},   {8, 8.f, true, false, 40.f},
        {0, 8.f, true, true, 8.f},    {5, 8.f, false, false, 30.f}, {5, 8.f, true, false, 40.f},
    };
    for (const Case& c : cases) {
        Restart();
        Enemy* enemy = SpawnEnemy({0, 0, 0}, c.Boss ? "Prefabs/Enemies/Boss" : "Prefabs/Enemies/Heavy");
        enemy->EnemyHP = 3;
        mEngine->StepFrame();
        rk::Rigidbody* flying = MakeFlyingBody({0, 1.f, -2.f}, {0, 0, c.Speed}, c.Layer);
        auto* marker = flying->GetComponent<HittableAttr>();
        RunGame(2.5f / c.Speed + 0.1f);
        SCOPED_TRACE(testing::Message() << "layer " << c.Layer << " speed " << c.Speed << " boss " << c.Boss);
        EXPECT_EQ(enemy->EnemyHP, c.Hurts ? 2 : 3);
        EXPECT_FLOAT_EQ(enemy->KickForce(), c.Force);
        EXPECT_EQ(marker->IsActive, !c.Hurts) << "a hit spends the flying body's one hit";
    }
}

// An inactive marker never hurts, whatever its speed; a continuous body (a kicked prop's mode)
// flying fast hurts like a discrete one.
TEST_F(EnemyTest, InactiveMarkerDoesNotHurtAndContinuousBodiesDo) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    rk::Rigidbody* flying = MakeFlyingBody({0, 1.f, -2.f}, {0, 0, 20.f}, 0);
    flying->GetComponent<HittableAttr>()->Deactive();
    RunGame(0.4f);
    EXPECT_EQ(enemy->EnemyHP, 1);
    Restart();
    enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    MakeFlyingBody({0, 1.f, -2.f}, {0, 0, 20.f}, 0, 1, rk::CollisionDetectionMode::ContinuousSpeculative);
    RunGame(0.4f);
    EXPECT_EQ(enemy->EnemyHP, 0);
}

// A kick, a blast and the kill volume reaching a body in the same step kill it once: one death for
// the room, one push of the ragdoll.
TEST_F(EnemyTest, ADeadEnemyIsNotKilledAgainInTheSameStep) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    int deaths = 0;
    Counter(enemy, deaths);
    mEngine->StepFrame();
    rk::Rigidbody* pelvis = Part(enemy, "pelvis");
    enemy->Kicked(Kicker(enemy));
    const glm::vec3 pushed = pelvis->velocity();
    enemy->KickedWithDir({1, 0, 0});
    enemy->FakeKickDie();
    enemy->Die();
    enemy->Kicked(Kicker(enemy));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(enemy->EnemyHP, 0);
    EXPECT_FLOAT_EQ(glm::length(pelvis->velocity() - pushed), 0.f);
    // The room's callback reacting to the death by killing the body again counts nothing either.
    Enemy* second = SpawnEnemy({3, 0, 0});
    int secondDeaths = 0;
    second->DelEnemyClear = [&]() {
        ++secondDeaths;
        second->FakeKickDie();
        second->KickedWithDir({0, 0, 1});
    };
    second->FakeKickDie();
    EXPECT_EQ(secondDeaths, 1);
}

TEST_F(EnemyTest, KillVolumeKillPushesBackwards) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    int deaths = 0;
    Counter(enemy, deaths);
    mEngine->StepFrame();
    enemy->FakeKickDie();
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(Part(enemy, "pelvis")->velocity().z, -1.f) << "pushed against its forward";
}

// The female role turns hurt, walking, attacking and dead faces into Sexy; waiting and standing
// faces ignore it.
TEST_F(EnemyTest, FemaleRoleFaces) {
    GameManager::Instance()->SetCurrentRoleID(3);
    ASSERT_TRUE(GameManager::Instance()->IsFemale());
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Normal));
    enemy->ChangeFace(EnemyEmoji::Hurt);
    EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Sexy));
    enemy->ChangeFace(EnemyEmoji::Dead, true);
    EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Dead));
    enemy->ChangeFace(static_cast<EnemyEmoji>(9), true);
    EXPECT_EQ(enemy->ShownFace(), -1) << "an index beyond the faces shows none";
    GameManager::Instance()->SetCurrentRoleID(0);
    enemy->ChangeFace(EnemyEmoji::Angry);
    EXPECT_EQ(enemy->ShownFace(), static_cast<int>(EnemyEmoji::Angry));
}

// Reach is horizontal: height differences do not count.
TEST_F(EnemyTest, ReachIgnoresHeight) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    rk::GameObject* target = rk::GameObject::Create("Target");
    target->transform()->SetPosition({1.6f, 5.f, 0});
    EXPECT_TRUE(enemy->ReachTarget(target->transform()));
    EXPECT_FALSE(enemy->ReachTarget(target->transform(), 1.5f));
    target->transform()->SetPosition({1.61f, 0.f, 0});
    EXPECT_FALSE(enemy->ReachTarget(target->transform()));
    EXPECT_TRUE(enemy->ReachTarget(target->transform(), 2.f));
    rk::GameObject* player = MakePlayer({1.8f, 0, 0});
    mEngine->StepFrame();
    const auto* col = player->GetComponent<rk::Collider>();
    EXPECT_TRUE(enemy->ReachTarget(col)) << "measured to the closest point of the collider";
    EXPECT_FALSE(enemy->ReachTarget(col, 1.4f));
}

// The ragdoll: a kicked enemy's pelvis flies, lands on the map (grey face, blood under the anchor)
// and on its way knocks a second enemy over, killing it, because its part outruns 3 m/s.
TEST_F(EnemyTest, KickedRagdollFliesLandsAndKnocksAnotherOver) {
    Enemy* first = SpawnEnemy({0, 0, 0});
    Enemy* second = SpawnEnemy({0, 0, 2.5f});
    int deaths = 0;
    first->DelEnemyClear = [&]() { ++deaths; };
    second->DelEnemyClear = [&]() { ++deaths; };
    mEngine->StepFrame();
    rk::Rigidbody* pelvis = Part(first, "pelvis");
    const glm::vec3 start = pelvis->transform()->position();
    first->Kicked(Kicker(first));
    EXPECT_EQ(first->EnemyHP, 0);
    float peak = start.y;
    ASSERT_TRUE(RunUntil(
        [&]() {
            peak = std::max(peak, pelvis->transform()->position().y);
            return second->EnemyHP == 0;
        },
        2.f))
        << "the flying body reached the second enemy";
    EXPECT_EQ(deaths, 2);
    EXPECT_GT(peak, start.y + 0.05f) << "the pelvis flew up";
    EXPECT_FALSE(first->HAttrList()->front()->IsActive) << "one knock-down per ragdoll";
    ASSERT_TRUE(RunUntil([&]() { return first->HMDList()->front()->MapDone(); }, 4.f)) << "it landed";
    EXPECT_GT(pelvis->transform()->position().z, start.z + 0.5f);
    EXPECT_EQ(first->ShownFace(), static_cast<int>(EnemyEmoji::Dead));
    EXPECT_EQ(first->mBloodTrans->gameObject()->children().size(), 1u) << "one blood effect";
    RunGame(2.f);
    EXPECT_EQ(first->mBloodTrans->gameObject()->children().size(), 1u);
}

// The same throw at a boss: flying ragdoll parts (enemy layer) never hurt a boss.
TEST_F(EnemyTest, KickedRagdollBouncesOffABoss) {
    Enemy* first = SpawnEnemy({0, 0, 0});
    Enemy* boss = SpawnEnemy({0, 0, 2.5f}, "Prefabs/Enemies/Boss");
    mEngine->StepFrame();
    first->Kicked(Kicker(first));
    const bool touched = RunUntil(
        [&]() {
            for (rk::Rigidbody* body : first->DollBodies()) {
                const glm::vec3 p = body->transform()->position();
                if (glm::distance(boss->Col()->ClosestPoint(p), p) < 0.25f) return true;
            }
            return false;
        },
        2.f);
    EXPECT_TRUE(touched) << "the ragdoll reached the boss";
    RunGame(1.f);
    EXPECT_EQ(boss->EnemyHP, 2);
    EXPECT_TRUE(boss->IsAvailable());
}

// Landing detection starts 0.2 s after death: a body dropped onto the floor at once reports
// nothing for its first touch, then the first contact after the delay reports exactly once; water
// first and the map afterwards report true then false.
TEST_F(EnemyTest, LandingReportsOncePerKindAfterTheDelay) {
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    mEngine->StepFrame();
    for (HitMapDetector* d : *enemy->HMDList())
        EXPECT_FALSE(d->IsActive());
    enemy->Die();
    RunGame(0.18f);
    for (HitMapDetector* d : *enemy->HMDList())
        EXPECT_FALSE(d->IsActive());
    RunGame(0.04f);
    for (HitMapDetector* d : *enemy->HMDList())
        EXPECT_TRUE(d->IsActive());

    Restart();
    Enemy* swimmer = SpawnEnemy({0, 3.f, 0});
    MakeBox("Water", {0, 1.5f, 0}, {4, 1, 4}, WATER_LAYER, true);
    std::vector<bool> reports;
    mEngine->StepFrame();
    for (HitMapDetector* d : *swimmer->HMDList())
        d->DelHit = [&reports](bool pIsWater) { reports.push_back(pIsWater); };
    swimmer->Die();
    RunGame(3.f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0]);
    EXPECT_FALSE(reports[1]);
    for (HitMapDetector* d : *swimmer->HMDList())
        EXPECT_FALSE(d->IsActive()) << "a group that reported both switches off";
}

// Landing greys this enemy's body only: its renderers draw with their own grey copies, while the
// other enemy and the template's shared materials keep their colours; the faces keep theirs.
TEST_F(EnemyTest, LandingGreysOnlyThisEnemy) {
    Enemy* dead = SpawnEnemy({0, 0, 0});
    Enemy* other = SpawnEnemy({4, 0, 0});
    mEngine->StepFrame();
    ASSERT_GE(dead->Renderers().size(), 8u);
    const rk::Color shirt = other->Renderers()[1]->materialsForRendering()[0]->color;
    dead->FakeKickDie();
    ASSERT_TRUE(RunUntil([&]() { return dead->HMDList()->front()->MapDone(); }, 3.f));
    const rk::Color grey{0.5f, 0.5f, 0.5f, 1.f};
    for (rk::Renderer* renderer : dead->Renderers())
        for (const auto& material : renderer->materialsForRendering())
            EXPECT_EQ(material->color, grey);
    EXPECT_EQ(other->Renderers()[1]->materialsForRendering()[0]->color, shirt);
    EXPECT_FALSE(other->Renderers()[1]->HasOwnMaterials());
    EXPECT_NE(dead->Renderers()[1]->sharedMaterials()[0]->color, grey) << "the shared material is untouched";
    auto* deadFace = dead->mFaceTrans->gameObject()->children()[4]->GetComponentInChildren<rk::Renderer>();
    EXPECT_NE(deadFace->materialsForRendering()[0]->color, grey);
}

// Dying and landing (ragdoll loose, body greyed, blood played) allocate nothing: what they need was
// made when the enemy woke. The first body to fall grows the world's shared lists; the second is
// measured, from the kick to a while after its landing.
TEST_F(EnemyTest, DeathAndLandingAllocateNothing) {
    Enemy* first = SpawnEnemy({0, 0, 0});
    Enemy* second = SpawnEnemy({4, 0, 0});
    mEngine->StepFrame();
    first->FakeKickDie();
    ASSERT_TRUE(RunUntil([&]() { return first->HMDList()->front()->MapDone(); }, 3.f));
    RunGame(0.5f);

    const rk::test::AllocationScope scope;
    second->FakeKickDie();
    ASSERT_TRUE(RunUntil([&]() { return second->HMDList()->front()->MapDone(); }, 3.f));
    RunGame(0.5f);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(second->Renderers()[1]->HasOwnMaterials()) << "it landed and turned grey";
}

} // namespace
} // namespace lptest
