#include "PhysicsFixture.h"

namespace rk::test {
namespace {

/// A static trigger box (2 m) at the origin and a kinematic ball that the test moves through it.
class TriggerEventsTest : public PhysicsTest {
protected:
    TriggerEventsTest() {
        mVolume = Make("Volume", {0.f, 0.f, 0.f});
        mVolumeCollider = AddBox(mVolume, {2.f, 2.f, 2.f}, true);
        mVolumeProbe = mVolume->AddComponent<PhysicsProbe>();
        mMover = Make("Mover", {-5.f, 0.f, 0.f});
        mMoverBody = AddBody(mMover, true);
        mMoverCollider = AddSphere(mMover, 0.25f);
        mMoverProbe = mMover->AddComponent<PhysicsProbe>();
        Steps(2);
    }
    void MoveTo(float pX) { mMover->transform()->SetPosition({pX, 0.f, 0.f}); }

public: // the tables of cases reach these through a reference
    GameObject* mVolume = nullptr;
    BoxCollider* mVolumeCollider = nullptr;
    PhysicsProbe* mVolumeProbe = nullptr;
    GameObject* mMover = nullptr;
    Rigidbody* mMoverBody = nullptr;
    SphereCollider* mMoverCollider = nullptr;
    PhysicsProbe* mMoverProbe = nullptr;
};

TEST_F(TriggerEventsTest, EnterOnceStayEachStepExitOnLeave) {
    EXPECT_EQ(mVolumeProbe->Total(), 0) << "nothing touches yet";
    MoveTo(0.f);
    Steps(1);
    for (PhysicsProbe* probe : {mVolumeProbe, mMoverProbe}) {
        EXPECT_EQ(probe->TriggerEnters, 1);
        EXPECT_EQ(probe->TriggerStays, 0);
    }
    EXPECT_EQ(mVolumeProbe->LastOther, mMoverCollider);
    EXPECT_EQ(mMoverProbe->LastOther, mVolumeCollider);
    for (int step = 1; step <= 5; ++step) {
        // Moving inside the volume is still staying.
        MoveTo(0.1f * static_cast<float>(step));
        Steps(1);
        EXPECT_EQ(mVolumeProbe->TriggerStays, step);
        EXPECT_EQ(mMoverProbe->TriggerStays, step);
    }
    MoveTo(5.f);
    Steps(1);
    for (PhysicsProbe* probe : {mVolumeProbe, mMoverProbe}) {
        EXPECT_EQ(probe->TriggerEnters, 1);
        EXPECT_EQ(probe->TriggerStays, 5);
        EXPECT_EQ(probe->TriggerExits, 1);
        EXPECT_EQ(probe->CollisionEnters, 0) << "a trigger never collides";
    }
    Steps(3);
    EXPECT_EQ(mVolumeProbe->Total(), 7) << "nothing more once apart";
}

TEST_F(TriggerEventsTest, LeavingTheWorldRaisesExitAndComingBackEntersAgain) {
    struct Case {
        const char* What;
        std::function<void(TriggerEventsTest&, bool)> Switch; // false: off, true: back on
    };
    const Case cases[] = {
        {"mover collider disabled", [](TriggerEventsTest& t, bool on) { t.mMoverCollider->SetEnabled(on); }},
        {"mover object deactivated", [](TriggerEventsTest& t, bool on) { t.mMover->SetActive(on); }},
        {"volume collider disabled",
         [](TriggerEventsTest& t, bool on) { t.mVolumeCollider->SetEnabled(on); }},
        {"volume object deactivated", [](TriggerEventsTest& t, bool on) { t.mVolume->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MoveTo(0.f);
        Steps(2);
        const int enters = mVolumeProbe->TriggerEnters;
        const int exits = mVolumeProbe->TriggerExits;
        c.Switch(*this, false);
        // Raised at once, on both sides, before any further step.
        EXPECT_EQ(mVolumeProbe->TriggerExits, exits + 1);
        EXPECT_EQ(mMoverProbe->TriggerExits, exits + 1);
        Steps(3);
        EXPECT_EQ(mVolumeProbe->TriggerExits, exits + 1) << "no second exit";
        EXPECT_EQ(mVolumeProbe->TriggerEnters, enters) << "nothing while out of the world";
        c.Switch(*this, true);
        Steps(1);
        EXPECT_EQ(mVolumeProbe->TriggerEnters, enters + 1) << "back in: overlaps enter again";
        EXPECT_EQ(mMoverProbe->TriggerEnters, enters + 1);
        MoveTo(-5.f);
        Steps(1);
    }
}

TEST_F(TriggerEventsTest, DestroyingTheMoverRaisesExitOnTheVolume) {
    MoveTo(0.f);
    Steps(2);
    Object::Destroy(mMover);
    Steps(1); // the destruction happens at the end of this frame
    EXPECT_EQ(mVolumeProbe->TriggerExits, 1);
    Steps(2);
    EXPECT_EQ(mVolumeProbe->TriggerExits, 1);
    EXPECT_EQ(mVolumeProbe->TriggerEnters, 1);
}

TEST_F(TriggerEventsTest, ChildVolumeOfAKinematicBodyNotifiesBothObjectsAndSeesKinematicBodies) {
    // The player's kick volume: a trigger child of the player's kinematic body; the enemy is kinematic too.
    GameObject* player = Make("Player", {0.f, 5.f, 0.f});
    AddBody(player, true);
    auto* playerProbe = player->AddComponent<PhysicsProbe>();
    GameObject* kick = Make("Kick", {0.f, 0.f, 1.f}, player);
    kick->transform()->SetLocalPosition({0.f, 0.f, 1.f});
    AddBox(kick, {1.f, 1.f, 1.f}, true);
    auto* kickProbe = kick->AddComponent<PhysicsProbe>();
    GameObject* enemy = Make("Enemy", {0.f, 5.f, 4.f});
    AddBody(enemy, true);
    auto* enemyBody = AddBox(enemy, {0.5f, 0.5f, 0.5f});
    auto* enemyProbe = enemy->AddComponent<PhysicsProbe>();
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerEnters, 0);
    enemy->transform()->SetPosition({0.f, 5.f, 1.2f});
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerEnters, 1);
    EXPECT_EQ(playerProbe->TriggerEnters, 1) << "the body's object hears its child volume";
    EXPECT_EQ(enemyProbe->TriggerEnters, 1);
    EXPECT_EQ(kickProbe->LastOther, enemyBody);
    EXPECT_EQ(playerProbe->CollisionEnters + enemyProbe->CollisionEnters, 0)
        << "kinematic bodies never collide";
    // The volume moves with its body.
    player->transform()->SetPosition({0.f, 5.f, -3.f});
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerExits, 1);
}

TEST_F(TriggerEventsTest, StaticGeometryInAStaticVolumeRaisesNothing) {
    GameObject* wall = Make("Wall", {0.f, 0.f, 0.f});
    AddBox(wall, {0.5f, 0.5f, 0.5f});
    auto* wallProbe = wall->AddComponent<PhysicsProbe>();
    Steps(3);
    EXPECT_EQ(wallProbe->Total(), 0);
    EXPECT_EQ(mVolumeProbe->Total(), 0);
}

} // namespace
} // namespace rk::test
