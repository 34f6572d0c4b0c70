/*
 * Drops, throws and overlaps simple bodies, then checks which collision events reach the probes
 * and what those events carry. Each test builds its scene with the fixture's helpers, advances it
 * with Steps and reads the probe counters afterwards. The loops that wait for an impact end at the
 * first enter event and also have a step limit, so a missing event fails an expectation instead of
 * hanging the run.
 */
#include "PhysicsFixture.h"

#include <cmath>

namespace rk::test {
namespace {

using CollisionEventsTest = PhysicsTest;

TEST_F(CollisionEventsTest, FallingBallRaisesEnterOnBothSidesWithItsImpactVelocity) {
    GameObject* floor = MakeFloor();
    auto* floorProbe = floor->AddComponent<PhysicsProbe>();
    GameObject* ball = Make("Ball", {0.f, 2.25f, 0.f});
    auto* body = AddBody(ball, false);
    auto* ballCollider = AddSphere(ball, 0.25f);
    auto* ballProbe = ball->AddComponent<PhysicsProbe>();

    glm::vec3 lastVelocity(0.f);
    // The velocity is sampled before each step, so after the loop it still holds the speed from
    // before the step that raised the event. The fall takes about sqrt(2 * 2 / 9.81) = 0.64 s, or
    // 39 steps, well within the limit of 120.
    for (int i = 0; i < 120 && ballProbe->CollisionEnters == 0; ++i) {
        lastVelocity = body->velocity();
        Steps(1);
    }
    ASSERT_EQ(ballProbe->CollisionEnters, 1);
    ASSERT_EQ(floorProbe->CollisionEnters, 1);
    // A 2 m drop lands at about sqrt(2 g h) = 6.26 m/s; the event carries the speed before the contact.
    const float impact = std::sqrt(2.f * 9.81f * 2.f);
    const Collision& seenByBall = ballProbe->LastEnter;
    EXPECT_NEAR(glm::length(seenByBall.relativeVelocity), impact, 0.3f);
    EXPECT_GT(seenByBall.relativeVelocity.y, 0.f) << "the floor comes up at the ball";
    // One step of gravity adds 9.81 / 60 = 0.16 m/s, so 0.35 leaves room for about two steps
    // between the sample and the contact.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -lastVelocity.y, 0.35f);
    EXPECT_EQ(seenByBall.gameObject, floor);
    EXPECT_EQ(seenByBall.rigidbody, nullptr) << "the floor is static";
    // Has to be fatal: the next lines read contacts[0].
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.contacts[0].normal.y, 1.f, 1e-3f) << "the normal points at the receiver";
    EXPECT_NEAR(seenByBall.contacts[0].point.y, 0.f, 0.05f);
    EXPECT_EQ(seenByBall.contacts[0].thisCollider, ballCollider);

    const Collision& seenByFloor = floorProbe->LastEnter;
    EXPECT_EQ(seenByFloor.collider, ballCollider);
    EXPECT_EQ(seenByFloor.rigidbody, body);
    EXPECT_EQ(seenByFloor.gameObject, ball);
    // Both sides describe one contact from opposite ends, so the velocity and the normal change
    // sign while the size stays the same.
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.f, 1e-3f);

    // Resting on the floor is one long contact, not a stream of enters.
    Steps(60);
    EXPECT_EQ(ballProbe->CollisionEnters, 1);
    EXPECT_EQ(ballProbe->CollisionExits, 0);
    body->SetVelocity({0.f, 8.f, 0.f});
    // At 8 m/s five steps lift the ball by roughly 0.6 m, enough to end the contact and too short
    // a time for it to fall back.
    Steps(5);
    EXPECT_EQ(ballProbe->CollisionExits, 1);
    EXPECT_EQ(floorProbe->CollisionExits, 1);
}

TEST_F(CollisionEventsTest, KinematicBodyHittingADynamicOneRaisesEventsOnBoth) {
    // A living enemy's kinematic root hit by a flying prop, and the other way round.
    struct Case {
        const char* What;
        bool MoveKinematic;
    };
    for (const Case& c : {Case{"prop flies into the kinematic root", false},
                          Case{"kinematic root walks into the prop", true}}) {
        SCOPED_TRACE(c.What);
        // The old engine must be gone before the next one is built; a plain assignment would
        // construct the second while the first still exists. The scene is then made anew, as
        // pointers from the previous case no longer count.
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        Time::SetFixedDeltaTime(STEP);
        GameObject* enemy = Make("Enemy", {0.f, 1.f, 0.f});
        AddBody(enemy, true);
        AddBox(enemy, {1.f, 2.f, 1.f});
        auto* enemyProbe = enemy->AddComponent<PhysicsProbe>();
        GameObject* prop = Make("Prop", {3.f, 1.f, 0.f});
        // Without gravity the prop stays at y = 1, level with the enemy's box, as this scene has
        // no floor.
        auto* propBody = AddBody(prop, false, false);
        AddBox(prop, {0.5f, 0.5f, 0.5f});
        auto* propProbe = prop->AddComponent<PhysicsProbe>();
        if (!c.MoveKinematic) propBody->SetVelocity({-10.f, 0.f, 0.f});
        // The gap is 3 - 0.5 - 0.25 = 2.25 m. The prop covers 1/6 m per step and arrives after
        // about 14 steps, the root walks 0.1 m per step and needs about 23.
        for (int i = 0; i < 60 && enemyProbe->CollisionEnters == 0; ++i) {
            if (c.MoveKinematic)
                enemy->transform()->SetPosition(enemy->transform()->position() + glm::vec3(0.1f, 0, 0));
            Steps(1);
        }
        EXPECT_EQ(enemyProbe->CollisionEnters, 1);
        EXPECT_EQ(propProbe->CollisionEnters, 1);
        EXPECT_EQ(enemyProbe->LastEnter.gameObject, prop);
        EXPECT_EQ(propProbe->LastEnter.gameObject, enemy);
        EXPECT_GT(glm::length(enemyProbe->LastEnter.relativeVelocity), 5.f) << "10 m/s prop or 6 m/s walk";
        if (c.MoveKinematic) {
            Steps(3);
            EXPECT_GT(propBody->velocity().x, 1.f) << "the kinematic body pushes the prop";
        }
        EXPECT_NEAR(enemy->transform()->position().y, 1.f, 1e-5f) << "a kinematic body never gets pushed";
    }
}

TEST_F(CollisionEventsTest, KinematicAndStaticGeometryNeverCollide) {
    MakeFloor()->AddComponent<PhysicsProbe>();
    // The box reaches down to 0.4 - 0.5 = -0.1 and so overlaps the floor from the start; B, half a
    // metre to the side, overlaps it too. Silence therefore comes from the kind of bodies, not
    // from distance.
    GameObject* a = Make("A", {0.f, 0.4f, 0.f});
    AddBody(a, true);
    AddBox(a, {1.f, 1.f, 1.f});
    auto* probeA = a->AddComponent<PhysicsProbe>();
    GameObject* b = Make("B", {0.5f, 0.4f, 0.f});
    AddBody(b, true);
    AddBox(b, {1.f, 1.f, 1.f});
    Steps(5);
    EXPECT_EQ(probeA->Total(), 0) << "kinematic against kinematic or static: no contact";
}

TEST_F(CollisionEventsTest, HandlerThatDestroysTheOtherSideIsSafe) {
    MakeFloor();
    struct Smasher : PhysicsProbe {
        // The base call comes first because it counts and copies the collision while the other
        // object still exists. Afterwards the pointers in LastEnter must not be followed.
        void OnCollisionEnter(const Collision& pCollision) override {
            PhysicsProbe::OnCollisionEnter(pCollision);
            Object::DestroyImmediate(pCollision.gameObject);
        }
    };
    GameObject* ball = Make("Ball", {0.f, 0.5f, 0.f});
    AddBody(ball, false);
    AddSphere(ball, 0.25f);
    auto* smasher = ball->AddComponent<Smasher>();
    GameObject* other = Make("Other", {0.f, 1.f, 0.f});
    AddBody(other, false);
    AddSphere(other, 0.25f);
    Steps(60);
    EXPECT_GE(smasher->CollisionEnters, 1);
    // Looked up by name, since a kept pointer to the floor would dangle after the handler has run.
    EXPECT_EQ(GameObject::Find("Floor"), nullptr) << "the floor went first";
}

} // namespace
} // namespace rk::test
