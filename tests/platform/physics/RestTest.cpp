#include "PhysicsFixture.h"

#include "platform/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

namespace rk::test {
namespace {

class RestTest : public PhysicsTest {
protected:
    /// How many object pairs the narrow phase tests over pSteps steps.
    int NarrowPhasePairs(int pSteps) {
        btCollisionDispatcher* dispatcher =
            static_cast<btCollisionDispatcher*>(World().bulletWorld()->getDispatcher());
        sPairs = 0;
        dispatcher->setNearCallback(
            [](btBroadphasePair& pPair, btCollisionDispatcher& pDispatcher, const btDispatcherInfo& pInfo) {
                auto* a = static_cast<btCollisionObject*>(pPair.m_pProxy0->m_clientObject);
                auto* b = static_cast<btCollisionObject*>(pPair.m_pProxy1->m_clientObject);
                if (pDispatcher.needsCollision(a, b)) ++sPairs;
                btCollisionDispatcher::defaultNearCallback(pPair, pDispatcher, pInfo);
            });
        Steps(pSteps);
        dispatcher->setNearCallback(&btCollisionDispatcher::defaultNearCallback);
        return sPairs;
    }
    static inline int sPairs = 0;
};

// Bodies asleep on static geometry cost no contact tests until something wakes them.
TEST_F(RestTest, SleepingBodiesOnStaticGeometryAreNotTested) {
    MakeFloor();
    for (int i = 0; i < 3; ++i) {
        GameObject* crate = Make("Crate", {2.f * static_cast<float>(i), 0.5f, 0.f});
        AddBody(crate, false);
        AddBox(crate, {1.f, 1.f, 1.f});
    }
    GameObject* ball = Make("Ball", {-3.f, 0.2f, 0.f});
    auto* ballBody = AddBody(ball, false);
    AddSphere(ball, 0.2f);
    Steps(60);
    ASSERT_TRUE(ballBody->IsSleeping());
    EXPECT_EQ(NarrowPhasePairs(30), 0);
    ballBody->AddForce({0.f, 0.f, 1.f}, ForceMode::VelocityChange);
    EXPECT_GE(NarrowPhasePairs(1), 1) << "the rolling ball touches the floor again";
}

// A trigger moved or re-layered over sleeping bodies (a kick volume carried by the player) wakes
// none of them, as it pushes nothing; it still hears them. A solid collider moved under them does.
TEST_F(RestTest, MovingTriggerWakesNothingItSweepsOver) {
    GameObject* floor = MakeFloor();
    GameObject* crate = Make("Crate", {0.f, 0.25f, 0.f});
    auto* crateBody = AddBody(crate, false);
    AddBox(crate, {0.5f, 0.5f, 0.5f});
    GameObject* volume = Make("Volume", {0.f, 0.25f, 0.f});
    AddBox(volume, {1.f, 1.f, 1.f}, true);
    auto* probe = volume->AddComponent<PhysicsProbe>();
    Steps(60);
    ASSERT_TRUE(crateBody->IsSleeping());
    ASSERT_EQ(probe->TriggerEnters, 1);

    for (int i = 1; i <= 30; ++i) {
        volume->transform()->SetPosition({0.01f * static_cast<float>(i % 2), 0.25f, 0.f});
        if (i == 15) volume->SetLayer(3);
        Steps(1);
        ASSERT_TRUE(crateBody->IsSleeping()) << "woken at step " << i;
    }
    EXPECT_EQ(probe->TriggerExits, 0) << "the crate stayed inside the volume all along";
    EXPECT_GT(probe->TriggerStays, 0);

    floor->transform()->SetPosition({0.f, -0.501f, 0.f});
    Steps(1);
    EXPECT_FALSE(crateBody->IsSleeping()) << "the floor it lies on moving does";
}

// A still trigger over sleeping bodies (a body lying in water) costs no contact tests, yet goes on
// hearing them; it is tested again the step after it moves, and a trigger built over a sleeping body
// hears it at once.
TEST_F(RestTest, StillTriggerOverSleepingBodiesIsNotTested) {
    MakeFloor();
    GameObject* crate = Make("Crate", {0.f, 0.25f, 0.f});
    auto* crateBody = AddBody(crate, false);
    AddBox(crate, {0.5f, 0.5f, 0.5f});
    GameObject* water = Make("Water", {0.f, 0.25f, 0.f});
    AddBox(water, {2.f, 1.f, 2.f}, true);
    auto* probe = water->AddComponent<PhysicsProbe>();
    Steps(60);
    ASSERT_TRUE(crateBody->IsSleeping());
    ASSERT_EQ(probe->TriggerEnters, 1);

    const int stays = probe->TriggerStays;
    EXPECT_EQ(NarrowPhasePairs(30), 0);
    EXPECT_EQ(probe->TriggerStays, stays + 30) << "it still hears the crate every step";
    EXPECT_EQ(probe->TriggerExits, 0);

    water->transform()->SetPosition({0.1f, 0.25f, 0.f});
    EXPECT_EQ(NarrowPhasePairs(1), 1) << "moved, it is tested";
    EXPECT_EQ(NarrowPhasePairs(30), 0) << "still again, it is not";
    water->transform()->SetPosition({5.f, 0.25f, 0.f});
    Steps(1);
    EXPECT_EQ(probe->TriggerExits, 1) << "moved off the sleeping crate, it hears it leave";
    EXPECT_TRUE(crateBody->IsSleeping());

    GameObject* late = Make("Late", {0.f, 0.25f, 0.f});
    AddBox(late, {1.f, 1.f, 1.f}, true);
    auto* lateProbe = late->AddComponent<PhysicsProbe>();
    Steps(1);
    EXPECT_EQ(lateProbe->TriggerEnters, 1) << "built over the sleeping crate, it hears it";
    Steps(30);
    EXPECT_EQ(lateProbe->TriggerExits, 0);
}

// A bone whose collider is switched on after its joint was made (a ragdoll's parts are shapeless
// while the character is animated) keeps hanging where the joint put it: the body's origin moves to
// the new shape's centre, and the joint must follow the object, not the old origin.
TEST_F(RestTest, JointHoldsWhenABodysShapeChangesAfterward) {
    GameObject* hip = Make("Hip", {0.f, 3.f, 0.f});
    auto* hipBody = AddBody(hip, true);
    GameObject* leg = Make("Leg", {0.f, 3.f, 0.f}, hip);
    auto* legBody = AddBody(leg, true, true, 2.f);
    auto* capsule = leg->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.08f);
    capsule->SetHeight(0.8f);
    capsule->SetCenter({0.f, -0.4f, 0.f});
    capsule->SetEnabled(false);
    auto* joint = leg->AddComponent<CharacterJoint>();
    joint->ConnectedBody = hipBody;
    joint->Axis = {0.f, -1.f, 0.f};
    Steps(2);
    ASSERT_NE(joint->bulletConstraint(), nullptr);

    capsule->SetEnabled(true);
    legBody->SetIsKinematic(false);
    Steps(60);
    // Hanging straight down from the hip, as it was made; with the stale frame it drops by the
    // capsule's offset and swings.
    EXPECT_NEAR(glm::distance(leg->transform()->position(), hip->transform()->position()), 0.f, 0.02f);
    EXPECT_NEAR(leg->transform()->up().y, 1.f, 0.01f);

    // Reconnect takes the frame anew from where the bodies are now.
    hipBody->SetIsKinematic(true);
    leg->transform()->SetLocalPosition({0.3f, 0.f, 0.f});
    joint->Reconnect();
    Steps(30);
    EXPECT_NEAR(leg->transform()->localPosition().x, 0.3f, 0.02f);
}

// A sleeping body parented below a body the simulation moves (a helmet fallen off a ragdoll's head
// but still its child) stays where it lies instead of being carried along and woken each step.
TEST_F(RestTest, SleepingChildStaysWhereItLiesWhileItsParentMoves) {
    MakeFloor();
    GameObject* head = Make("Head", {0.f, 0.5f, 0.f});
    auto* headBody = AddBody(head, false, false);
    AddSphere(head, 0.2f);
    GameObject* helmet = Make("Helmet", {0.f, 0.f, 0.f}, head);
    helmet->transform()->SetPosition({3.f, 0.05f, 0.f});
    auto* helmetBody = AddBody(helmet, false);
    AddBox(helmet, {0.3f, 0.1f, 0.3f});
    Steps(90);
    ASSERT_TRUE(helmetBody->IsSleeping());
    const glm::vec3 rest = helmet->transform()->position();

    headBody->SetVelocity({0.f, 0.f, 2.f});
    for (int i = 0; i < 60; ++i) {
        headBody->WakeUp();
        Steps(1);
    }
    EXPECT_GT(head->transform()->position().z, 1.5f) << "the parent moved";
    EXPECT_LT(glm::distance(helmet->transform()->position(), rest), 1e-4f);
    EXPECT_TRUE(helmetBody->IsSleeping());
    const btVector3 at = helmetBody->bulletBody()->getWorldTransform().getOrigin();
    EXPECT_NEAR(at.z(), rest.z, 1e-4f) << "and the body was not teleported either";
}

// A kinematic body without a collider (an animated ragdoll bone whose collider is off) follows its
// object, reports its motion and carries a body jointed to it, while its bounds are left alone.
TEST_F(RestTest, ShapelessKinematicBodyFollowsWithoutBoundsUpdates) {
    GameObject* anchor = Make("Anchor", {0.f, 3.f, 0.f});
    auto* anchorBody = AddBody(anchor, true);
    GameObject* bob = Make("Bob", {0.f, 2.f, 0.f});
    AddBody(bob, false);
    AddSphere(bob, 0.1f);
    auto* rope = bob->AddComponent<CharacterJoint>();
    rope->ConnectedBody = anchorBody;
    rope->Anchor = {0.f, 1.f, 0.f};
    Steps(1);
    const btVector3 bounds = anchorBody->bulletBody()->getBroadphaseHandle()->m_aabbMin;
    for (int i = 1; i <= 60; ++i) {
        anchor->transform()->SetPosition({0.02f * static_cast<float>(i), 3.f, 0.f});
        Steps(1);
    }
    EXPECT_NEAR(anchorBody->bulletBody()->getWorldTransform().getOrigin().x(), 1.2f, 1e-5f);
    EXPECT_NEAR(anchorBody->velocity().x, 0.02f / STEP, 1e-2f);
    EXPECT_GT(bob->transform()->position().x, 0.9f) << "the jointed body was dragged along";
    EXPECT_EQ(anchorBody->bulletBody()->getBroadphaseHandle()->m_aabbMin, bounds);
}

// An animated bone (kinematic, no collider, nothing dynamic jointed to it) reports its motion over the
// last step and keeps it when it goes limp, whether that step moved it or not, and while a moving
// trigger sweeps over it.
TEST_F(RestTest, ShapelessKinematicBoneGoesLimpWithItsLastStepsMotion) {
    constexpr float SPEED = 1.2f; // m/s along x
    constexpr float TURN = 2.f;   // degrees a step about y
    struct Case {
        const char* Name;
        bool StillLastStep;
    };
    for (const Case& c : {Case{"moving", false}, Case{"still for the last step", true}}) {
        SCOPED_TRACE(c.Name);
        GameObject* bone = Make("Bone", {0.f, 2.f, 0.f});
        auto* body = AddBody(bone, true, false);
        GameObject* sweeper = Make("Sweeper", {0.f, 2.f, 0.f});
        AddBody(sweeper, true, false);
        AddSphere(sweeper, 1.f, true);
        Steps(1);
        glm::vec3 at = bone->transform()->position();
        float yaw = 0.f;
        for (int i = 0; i < 30; ++i) {
            // A varying pace: a velocity taken over more than one step would show.
            const float pace = i % 2 == 0 ? 1.f : 0.5f;
            at.x += SPEED * STEP * pace;
            yaw += TURN * pace;
            bone->transform()->SetPositionAndRotation(at,
                                                      glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
            sweeper->transform()->SetPosition(at + glm::vec3(0.f, 0.1f * static_cast<float>(i % 3), 0.f));
            Steps(1);
        }
        // The last move went at half pace.
        glm::vec3 linear(SPEED * 0.5f, 0.f, 0.f);
        glm::vec3 angular(0.f, glm::radians(TURN * 0.5f) / STEP, 0.f);
        if (c.StillLastStep) {
            Steps(1);
            linear = angular = glm::vec3(0.f);
        }
        EXPECT_FALSE(body->IsSleeping()) << "it follows its object every step";
        EXPECT_LT(glm::distance(body->velocity(), linear), 1e-3f);
        EXPECT_LT(glm::distance(body->angularVelocity(), angular), 1e-2f);
        body->SetIsKinematic(false);
        EXPECT_LT(glm::distance(body->velocity(), linear), 1e-3f) << "limp, it carries on";
        EXPECT_LT(glm::distance(body->angularVelocity(), angular), 1e-2f);
        Steps(1);
        EXPECT_LT(glm::distance(body->velocity(), linear), 1e-3f) << "and is simulated from there";
        EXPECT_NEAR(bone->transform()->position().x, at.x + linear.x * STEP, 1e-4f);
        Object::DestroyImmediate(bone);
        Object::DestroyImmediate(sweeper);
    }
}

// A body that falls off the level is stopped far below everything static and sleeps there; one
// jointed to it stops with it. Game code moving it back brings it into play again.
TEST_F(RestTest, BodiesFallingOutOfTheWorldStop) {
    MakeFloor(); // top at y = 0, bottom at y = -1
    const float bound = -1.f - PhysicsWorld::OUT_OF_WORLD_DEPTH;
    GameObject* crate = Make("Crate", {30.f, 1.f, 0.f}); // beside the floor
    auto* crateBody = AddBody(crate, false);
    AddBox(crate, {0.5f, 0.5f, 0.5f});
    GameObject* upper = Make("Upper", {-30.f, 2.f, 0.f});
    auto* upperBody = AddBody(upper, false);
    AddSphere(upper, 0.2f);
    GameObject* lower = Make("Lower", {-30.f, 1.5f, 0.f});
    auto* lowerBody = AddBody(lower, false);
    AddSphere(lower, 0.2f);
    auto* chain = lower->AddComponent<CharacterJoint>();
    chain->ConnectedBody = upperBody;
    chain->Anchor = {0.f, 0.5f, 0.f};
    EXPECT_FLOAT_EQ(World().LowestStatic(), -1.f);

    Steps(240); // 4 s: a free fall of about 80 m
    for (Rigidbody* body : {crateBody, upperBody, lowerBody}) {
        SCOPED_TRACE(body->name());
        EXPECT_TRUE(body->IsSleeping());
        EXPECT_EQ(body->velocity(), glm::vec3(0.f));
        // The first of a jointed pair to pass the bound stops the other half a metre above it.
        EXPECT_NEAR(body->position().y, bound, 1.f) << "stopped at the bound";
    }
    const glm::vec3 stopped = crate->transform()->position();
    Steps(60);
    EXPECT_EQ(crate->transform()->position(), stopped);
    EXPECT_FALSE(crateBody->bulletBody()->isActive()) << "nothing is simulated down there";
    EXPECT_EQ(NarrowPhasePairs(10), 0);

    crate->transform()->SetPosition({0.f, 2.f, 0.f});
    Steps(120);
    EXPECT_NEAR(crate->transform()->position().y, 0.25f, 0.02f) << "back on the floor";
}

// Without anything static there is no floor to fall from, and nothing is stopped.
TEST_F(RestTest, NothingStopsInAWorldWithoutStaticColliders) {
    GameObject* ball = Make("Ball", {0.f, 0.f, 0.f});
    auto* body = AddBody(ball, false);
    AddSphere(ball, 0.2f);
    Steps(180);
    EXPECT_LT(ball->transform()->position().y, -40.f);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_TRUE(std::isinf(World().LowestStatic()));
}

} // namespace
} // namespace rk::test
