#include "EnemyFixture.h"

#include "levelplay/AutoRotate.h"
#include "levelplay/DeadBoard.h"
#include "levelplay/HitMapDetector.h"
#include "levelplay/HittableAttr.h"
#include "levelplay/TriggerHide.h"

namespace lptest {
namespace {

class HazardsAndMarkersTest : public EnemyFixture {};

// Joining twice adds a marker once; spending on a never-activated group does nothing; activation
// and the budget are shared by the whole group; a spent or ended group never comes back.
TEST_F(HazardsAndMarkersTest, MarkerGroupsShareActivationAndBudget) {
    rk::GameObject* go = rk::GameObject::Create("Parts");
    auto* a = go->AddComponent<HittableAttr>();
    auto* b = go->AddComponent<HittableAttr>();
    a->InitAttr();
    b->InitAttr(a->Group());
    b->InitAttr(a->Group());
    EXPECT_EQ(a->Group()->size(), 2u);
    EXPECT_EQ(a->Group(), b->Group());
    a->SetActiveCount(2);
    b->SetActiveCount(1);
    b->ReduceActiveCount();
    EXPECT_EQ(a->ActiveCount(), 2) << "never activated: nothing spent";
    b->Active();
    EXPECT_TRUE(a->IsActive);
    EXPECT_TRUE(b->IsActive);
    a->ReduceActiveCount();
    EXPECT_TRUE(a->IsActive);
    EXPECT_FALSE(b->IsActive) << "its own count ran out";
    b->ReduceActiveCount();
    EXPECT_EQ(a->ActiveCount(), 1) << "an inactive member spends nothing";
    a->ReduceActiveCount();
    EXPECT_FALSE(a->IsActive);
    a->Active();
    EXPECT_FALSE(a->IsActive) << "activation never repeats";

    auto* c = go->AddComponent<HittableAttr>();
    c->InitAttr();
    c->SetActiveCount(5);
    c->Deactive();
    EXPECT_EQ(c->ActiveCount(), 5) << "ending a group that never started does nothing";
    c->Active();
    c->Deactive();
    EXPECT_FALSE(c->IsActive);
    EXPECT_EQ(c->ActiveCount(), 0);
}

// Detectors report only contacts with the map layers (solid) and water (trigger), once per group.
TEST_F(HazardsAndMarkersTest, DetectorsIgnoreOtherLayers) {
    MakeBox("Ledge", {0, 1.f, 0}, {2, 0.2f, 2}, 0, false);
    MakeBox("Fog", {0, 2.f, 0}, {2, 0.5f, 2}, 5, true);
    rk::GameObject* go = rk::GameObject::Create("Falling");
    go->transform()->SetPosition({1.1f, 3.f, 0});
    go->AddComponent<rk::Rigidbody>();
    go->AddComponent<rk::SphereCollider>()->SetRadius(0.2f);
    auto* detector = go->AddComponent<HitMapDetector>();
    detector->InitDetector();
    detector->Active();
    std::vector<bool> reports;
    detector->DelHit = [&](bool pWater) { reports.push_back(pWater); };
    RunGame(1.5f);
    ASSERT_EQ(reports.size(), 1u) << "the ledge corner (layer 0) and the fog (layer 5) say nothing";
    EXPECT_FALSE(reports[0]);
}

// The kill volume kills a living enemy whose root enters it, once; ragdoll parts and the dead are
// left alone.
TEST_F(HazardsAndMarkersTest, DeadBoardKillsLivingEnemiesOnce) {
    rk::GameObject* board = MakeBox("DeadBoard", {0, 1.f, 3.f}, {3, 2, 0.5f}, 0, true);
    board->AddComponent<DeadBoard>();
    Enemy* enemy = SpawnEnemy({0, 0, 0});
    int deaths = 0;
    enemy->DelEnemyClear = [&]() { ++deaths; };
    mEngine->StepFrame();
    enemy->transform()->SetPosition({0, 0, 2.9f});
    RunGame(0.1f);
    EXPECT_EQ(enemy->EnemyHP, 0);
    EXPECT_EQ(deaths, 1);
    RunGame(1.f);
    EXPECT_EQ(deaths, 1) << "its ragdoll parts in the volume do nothing";

    Enemy* dead = SpawnEnemy({5, 0, 0});
    mEngine->StepFrame();
    dead->Die();
    int later = 0;
    dead->DelEnemyClear = [&]() { ++later; };
    dead->transform()->SetPosition({0, 0, 2.9f});
    RunGame(0.2f);
    EXPECT_EQ(later, 0);
}

// A hint hides on a listed tag only.
TEST_F(HazardsAndMarkersTest, TriggerHideActsOnListedTags) {
    rk::GameObject* hint = MakeBox("Hint", {0, 1.f, 3.f}, {2, 2, 1}, 0, true);
    hint->AddComponent<TriggerHide>()->mTriggerTags = {"Player"};
    rk::GameObject* visitor = rk::GameObject::Create("Visitor");
    visitor->SetTag("Kickable");
    visitor->AddComponent<rk::Rigidbody>()->SetIsKinematic(true);
    visitor->AddComponent<rk::SphereCollider>()->SetRadius(0.3f);
    visitor->transform()->SetPosition({0, 1.f, 3.f});
    RunGame(0.1f);
    EXPECT_TRUE(hint->activeSelf());
    MakePlayer({0, 0, 3.f});
    RunGame(0.1f);
    EXPECT_FALSE(hint->activeSelf());
}

// Spinning follows game time (slower in bullet time), stops when inactive; fixed angles apply
// either way and spinning continues from them.
TEST_F(HazardsAndMarkersTest, AutoRotateSpinsOnGameTime) {
    rk::GameObject* go = rk::GameObject::Create("Fan");
    auto* spin = go->AddComponent<AutoRotate>();
    spin->Speed = {0, 90.f, 0};
    mEngine->StepFrame();
    spin->FixedToAngle({0, 0, 0});
    RunGame(0.5f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 45.f, 1.f);
    rk::Time::SetTimeScale(0.5f);
    const float realStart = rk::Time::unscaledTime();
    spin->FixedToAngle({0, 0, 0});
    while (rk::Time::unscaledTime() - realStart < 0.5f - 1e-4f)
        mEngine->StepFrame();
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 22.5f, 1.f);
    spin->IsActive = false;
    spin->FixedToAngle({10, 0, 0});
    RunGame(0.5f);
    EXPECT_NEAR(go->transform()->localEulerAngles().x, 10.f, 0.01f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 0.f, 0.01f);
}

} // namespace
} // namespace lptest
