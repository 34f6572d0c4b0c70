/*
 * Tests rigid bodies against the Bullet world behind them: fast bodies at thin walls, switching
 * between kinematic and dynamic, forces and explosions, sleeping and waking, joints and compound
 * shapes. Each test builds a small scene from game objects, advances it by fixed steps or whole
 * frames, and reads the result from transforms, velocities or Bullet's own state. Pushes can be
 * read back at once, but poses change only when the world steps. Expected values follow from the
 * sizes, masses and step lengths set in each scene.
 */
#include "PhysicsFixture.h"

#include "support/AllocationCounter.h"

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace rk::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
    struct Case {
        CollisionDetectionMode Mode;
        bool Stopped;
    };
    const Case cases[] = {
        {CollisionDetectionMode::Discrete, false},
        {CollisionDetectionMode::Continuous, true},
        {CollisionDetectionMode::ContinuousDynamic, true},
        {CollisionDetectionMode::ContinuousSpeculative, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // The old engine is destroyed first. Assigning the new one directly would construct it
        // while the old one was still alive.
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        // Kept equal to the step length passed to the world below, so both agree on how long a
        // step is.
        Time::SetFixedDeltaTime(0.02f);
        GameObject* wall = Make("Wall", {0.f, 0.f, 0.f});
        AddBox(wall, {0.05f, 4.f, 4.f});
        GameObject* bullet = Make("Bullet", {-3.f, 0.f, 0.f});
        auto* body = AddBody(bullet, false, false, 0.1f);
        AddSphere(bullet, 0.05f);
        body->SetCollisionDetectionMode(c.Mode);
        // 150 m/s over 0.02 s gives the 3 m, against a wall 0.05 m thick.
        body->SetVelocity({150.f, 0.f, 0.f}); // 3 m per step, sixty times the wall's thickness
        for (int i = 0; i < 30; ++i)
            World().Step(0.02f);
        // Thirty steps at 3 m would carry an unhindered bullet some 90 m, so the side of the wall
        // it ends on is enough to tell the cases apart.
        const float x = bullet->transform()->position().x;
        if (c.Stopped)
            EXPECT_LT(x, 0.f);
        else
            EXPECT_GT(x, 1.f) << "without continuous detection it tunnels through";
    }
}

TEST_F(BodyTest, KinematicBodyTurnsDynamicAndBackAtRunTime) {
    MakeFloor();
    GameObject* crate = Make("Crate", {0.f, 3.f, 0.f});
    auto* body = AddBody(crate, true);
    AddBox(crate, {1.f, 1.f, 1.f});
    Steps(30);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.f) << "kinematic: gravity does nothing";
    body->SetIsKinematic(false);
    // 90 steps are 1.5 s, time enough for the 2.5 m drop. The 1 m crate then rests with its centre
    // half a metre above the floor.
    Steps(90);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f) << "dynamic: it falls onto the floor";
    body->SetIsKinematic(true);
    // Set after the switch to kinematic, because from then on the body takes its pose from the
    // transform; the last check reads it back from the body.
    crate->transform()->SetPosition({2.f, 4.f, 0.f});
    Steps(30);
    EXPECT_NEAR(crate->transform()->position().y, 4.f, 1e-5f) << "kinematic again: the transform leads";
    EXPECT_NEAR(body->position().x, 2.f, 1e-5f);
}

// A limp ragdoll part (kinematic, its colliders off) that goes loose the way a dying enemy's does:
// colliders on, dynamic, pushed. Its rebuild allocates nothing, and the rebuilt body has its shapes.
TEST_F(BodyTest, LimpPartGoesLooseWithoutAllocating) {
    MakeFloor();
    GameObject* pelvis = Make("Pelvis", {0.f, 2.f, 0.f});
    GameObject* spine = Make("Spine", {0.f, 2.5f, 0.f}, pelvis);
    // Colliders before bodies, as a template's parts are all there when its bodies join the world.
    std::vector<Collider*> colliders = {AddBox(pelvis, {0.4f, 0.3f, 0.3f}), AddSphere(pelvis, 0.1f),
                                        AddBox(spine, {0.3f, 0.4f, 0.3f})};
    Rigidbody* bodies[] = {AddBody(spine, true), AddBody(pelvis, true)};
    // With the colliders off before the first step, the bodies go through the steps below without
    // shapes, which is the limp state the test starts from.
    for (Collider* c : colliders)
        c->SetEnabled(false);
    // Lets the world finish its setup work, so allocations made there fall outside the counted
    // scope.
    Steps(3);

    // The scope opens after the arrays are filled, so only enabling, switching and pushing are
    // counted.
    const AllocationScope scope;
    for (Collider* c : colliders)
        c->SetEnabled(true);
    for (Rigidbody* body : bodies) {
        // The switch comes before the push, since a kinematic body has no response to an impulse.
        body->SetIsKinematic(false);
        body->AddForce({0.f, 0.f, 1.f}, ForceMode::Impulse);
    }
    EXPECT_EQ(scope.Count(), 0u);
    Steps(120);
    // The pelvis box is 0.3 m high, so its centre rests at 0.15. Had the rebuilt body lost its
    // shapes, it would have fallen past the floor.
    EXPECT_NEAR(pelvis->transform()->position().y, 0.15f, 0.05f) << "it lands on its box, not through";
    EXPECT_GT(pelvis->transform()->position().z, 0.1f) << "the push landed";
}

TEST_F(BodyTest, ExplosionPushesAwayWithLinearFalloff) {
    const glm::vec3 blast(1.f, 2.f, -1.f);
    constexpr float FORCE = 10.f, RADIUS = 4.f, MASS = 2.f;
    struct Case {
        glm::vec3 Offset;
        float Falloff; // 1 - distance / radius
    };
    // The third offset has length sqrt(1.8² + 2.4²) = 3, giving 1 - 3/4 = 0.25 and a speed of 10 *
    // 0.25 / 2 = 1.25 m/s. Distance runs to the body's centre; the sphere's 0.1 m radius is not
    // taken off.
    const Case cases[] = {
        {{1.f, 0.f, 0.f}, 0.75f},
        {{0.f, 0.f, -2.f}, 0.5f},
        {{-1.8f, 0.f, 2.4f}, 0.25f},
        {{0.f, -4.5f, 0.f}, 0.f}, // outside the radius
    };
    for (const Case& c : cases) {
        GameObject* go = Make("Piece", blast + c.Offset);
        auto* body = AddBody(go, false, false, MASS);
        AddSphere(go, 0.1f);
        body->AddExplosionForce(FORCE, blast, RADIUS, 0.f, ForceMode::Impulse);
        // Read without a step in between: the impulse changes the velocity at once, before gravity
        // or contacts could blur the value.
        const glm::vec3 v = body->velocity();
        SCOPED_TRACE(c.Falloff);
        EXPECT_NEAR(glm::length(v), FORCE * c.Falloff / MASS, 1e-4f);
        // Outside the radius the velocity is zero and has no direction to normalize.
        if (c.Falloff > 0.f) {
            EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(c.Offset)), 1.f, 1e-5f);
        }
        // Removes the piece so that each case has the blast to itself.
        Object::DestroyImmediate(go);
    }
    // The upwards modifier lifts a push that would be level.
    GameObject* go = Make("Level", blast + glm::vec3(2.f, 0.f, 0.f));
    auto* body = AddBody(go, false, false, MASS);
    AddSphere(go, 0.1f);
    // The piece lies at the blast's own height, 2 m along x, so without the modifier its y
    // velocity would be zero.
    body->AddExplosionForce(FORCE, blast, RADIUS, 1.f, ForceMode::Impulse);
    EXPECT_GT(body->velocity().y, 0.f);
    EXPECT_GT(body->velocity().x, 0.f);
}

TEST_F(BodyTest, BulletTimeStepsFiftyTimesPerRealSecondAndMovesSmoothly) {
    // At this scale a 1/60 s frame brings about 0.83 ms of game time, less than one 1 ms step.
    // Some frames therefore run no step at all, and 60 frames add up to 50 ms, or 50 steps.
    Time::SetTimeScale(0.05f);
    Time::SetFixedDeltaTime(0.001f);
    GameObject* ball = Make("Ball", {0.f, 10.f, 0.f});
    auto* body = AddBody(ball, false, false);
    AddSphere(ball, 0.1f);
    body->SetVelocity({20.f, 0.f, 0.f});
    const int64_t before = World().StepCount();
    std::vector<float> perFrame;
    float last = ball->transform()->position().x;
    for (int i = 0; i < 60; ++i) {
        mEngine->StepFrame();
        const float x = ball->transform()->position().x;
        perFrame.push_back(x - last);
        last = x;
    }
    EXPECT_EQ(World().StepCount() - before, 50);
    // 0.05 s of game time at 20 m/s, a step of 2 cm at a time.
    EXPECT_NEAR(ball->transform()->position().x, 1.f, 1e-3f);
    // The bound is one step's travel, 20 * 0.001 = 0.02 m, plus a little for rounding. Saving up
    // steps and running them together would exceed it.
    for (float d : perFrame)
        EXPECT_LE(d, 20.f * 0.001f + 1e-5f) << "never more than one 1 ms step per frame";
}

TEST_F(BodyTest, NestedRagdollBonesPoseLikeTheirBodies) {
    MakeFloor();
    // Pelvis > thigh > shin, each a dynamic body on a nested object, joined as a ragdoll is.
    GameObject* pelvis = Make("Pelvis", {0.f, 3.f, 0.f});
    // The yaw makes the parent's rotation matter when a bone's world pose is turned into a local
    // one; with an unrotated parent, mistakes there could go unnoticed.
    pelvis->transform()->SetEulerAngles({0.f, 30.f, 0.f});
    auto* pelvisBody = AddBody(pelvis, false, true, 10.f);
    AddBox(pelvis, {0.4f, 0.2f, 0.2f});
    GameObject* thigh = Make("Thigh", {0.f, 0.f, 0.f}, pelvis);
    thigh->transform()->SetLocalPosition({0.15f, -0.4f, 0.f});
    auto* thighBody = AddBody(thigh, false, true, 5.f);
    auto* thighCapsule = thigh->AddComponent<CapsuleCollider>();
    thighCapsule->SetRadius(0.07f);
    thighCapsule->SetHeight(0.5f);
    auto* hip = thigh->AddComponent<CharacterJoint>();
    hip->ConnectedBody = pelvisBody;
    // The anchor is in the thigh's space. The thigh sits at y = -0.4 below the pelvis, so the
    // pivot is at y = -0.1 there, on the underside of the 0.2 m high pelvis box.
    hip->Anchor = {0.f, 0.3f, 0.f};
    hip->Axis = {0.f, -1.f, 0.f};
    hip->SwingAxis = {0.f, 0.f, 1.f};
    GameObject* shin = Make("Shin", {0.f, 0.f, 0.f}, thigh);
    shin->transform()->SetLocalPosition({0.f, -0.5f, 0.f});
    auto* shinBody = AddBody(shin, false, true, 3.f);
    auto* shinCapsule = shin->AddComponent<CapsuleCollider>();
    shinCapsule->SetRadius(0.05f);
    shinCapsule->SetHeight(0.45f);
    auto* knee = shin->AddComponent<HingeJoint>();
    knee->ConnectedBody = thighBody;
    // The shin hangs 0.5 m below the thigh, so an anchor 0.25 m up puts the knee at the lower end
    // of the thigh's 0.5 m capsule.
    knee->Anchor = {0.f, 0.25f, 0.f};
    knee->Axis = {1.f, 0.f, 0.f};
    knee->UseLimits = true;
    // The range starts at zero, so the knee bends one way only.
    knee->Limits = {0.f, 130.f};
    // Starting with both travel and spin keeps the parent moving while its children's poses are
    // written.
    pelvisBody->SetVelocity({2.f, 0.f, 1.f});
    pelvisBody->SetAngularVelocity({0.f, 0.f, 3.f});

    const glm::vec3 hipPivot = thigh->transform()->TransformPoint(hip->Anchor);
    // The same hip pivot expressed in the pelvis's space, taken before the first step. While the
    // joint holds, this point and the thigh's anchor must keep mapping to one place in the world.
    const glm::vec3 hipInPelvis = pelvis->transform()->InverseTransformPoint(hipPivot);
    Steps(45);
    ASSERT_NE(hip->bulletConstraint(), nullptr);
    ASSERT_NE(knee->bulletConstraint(), nullptr);
    EXPECT_LT(pelvis->transform()->position().y, 2.5f) << "the ragdoll fell";
    for (Rigidbody* body : {pelvisBody, thighBody, shinBody}) {
        SCOPED_TRACE(body->name());
        // Every bone's world pose is its body's pose, although each is written below a moving parent.
        const btTransform& bt = body->bulletBody()->getWorldTransform();
        const glm::vec3 p = body->transform()->position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(bt.getOrigin().x(), bt.getOrigin().y(), bt.getOrigin().z())),
                    0.f, 1e-4f);
        const btQuaternion q = bt.getRotation();
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1
        // and its absolute value is compared. glm takes w first.
        EXPECT_NEAR(std::abs(glm::dot(body->transform()->rotation(), glm::quat(q.w(), q.x(), q.y(), q.z()))),
                    1.f, 1e-5f);
    }
    // The joints held: the hip pivot is where both bones say it is.
    const glm::vec3 fromThigh = thigh->transform()->TransformPoint(hip->Anchor);
    const glm::vec3 fromPelvis = pelvis->transform()->TransformPoint(hipInPelvis);
    EXPECT_LT(glm::distance(fromThigh, fromPelvis), 0.05f);
    // Without this the hip check would also pass if nothing had moved.
    EXPECT_GT(glm::distance(fromThigh, hipPivot), 0.3f) << "and it moved";

    // Kinematic bones follow an animated transform and carry their bodies.
    for (Rigidbody* body : {pelvisBody, thighBody, shinBody})
        body->SetIsKinematic(true);
    // Only the pelvis is moved. The thigh and shin follow through the hierarchy, so their bodies
    // must notice a change inherited from a parent.
    pelvis->transform()->SetPosition({5.f, 2.f, 5.f});
    Steps(1);
    // The shin is two levels down, so it shows that the move reached the end of the chain; the
    // next check looks at Bullet's own transform as well.
    EXPECT_NEAR(glm::distance(shinBody->position(), shin->transform()->position()), 0.f, 1e-4f);
    EXPECT_NEAR(shinBody->bulletBody()->getWorldTransform().getOrigin().x(), shin->transform()->position().x,
                1e-4f);
}

TEST_F(BodyTest, FixedJointHoldsTwoBodiesTogether) {
    MakeFloor();
    GameObject* a = Make("A", {0.f, 2.f, 0.f});
    auto* bodyA = AddBody(a, false);
    AddBox(a, {0.5f, 0.5f, 0.5f});
    GameObject* b = Make("B", {0.6f, 2.f, 0.f});
    AddBody(b, false);
    AddBox(b, {0.5f, 0.5f, 0.5f});
    // The centres are 0.6 m apart and the boxes 0.5 m wide, which leaves a gap of 0.1 m. The
    // joint, not contact, has to hold them.
    b->AddComponent<FixedJoint>()->ConnectedBody = bodyA;
    // Only A is given speed, so B keeps its distance only if the joint drags it along.
    bodyA->SetVelocity({0.f, 0.f, 3.f});
    Steps(90);
    EXPECT_NEAR(glm::distance(a->transform()->position(), b->transform()->position()), 0.6f, 0.02f);
    EXPECT_GT(a->transform()->position().z, 0.5f);
}

TEST_F(BodyTest, ForcesAndSleep) {
    GameObject* go = Make("Box", {0.f, 0.f, 0.f});
    auto* body = AddBody(go, false, false, 2.f);
    AddBox(go, {1.f, 1.f, 1.f});
    struct Case {
        ForceMode Mode;
        float ExpectedSpeed; // after one 1/60 s step with an amount of 6 along x on 2 kg
    };
    // With STEP at 1/60 s these come to 0.05, 0.1, 3 and 6 m/s. The mass of 2 divides only Force
    // and Impulse, and the step length scales only Force and Acceleration.
    const Case cases[] = {
        {ForceMode::Force, 6.f / 2.f * STEP},
        {ForceMode::Acceleration, 6.f * STEP},
        {ForceMode::Impulse, 6.f / 2.f},
        {ForceMode::VelocityChange, 6.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // Clears the speed left by the previous mode, which would otherwise add to this one.
        body->SetVelocity(glm::vec3(0.f));
        body->AddForce({6.f, 0.f, 0.f}, c.Mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.ExpectedSpeed, 1e-4f);
    }
    body->SetVelocity(glm::vec3(0.f));
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    const glm::vec3 at = go->transform()->position();
    Steps(5);
    // Exact equality is meant: a sleeping body is not integrated, so not even rounding may shift
    // it.
    EXPECT_EQ(go->transform()->position(), at);
    body->AddForce({0.f, 0.f, 1.f}, ForceMode::VelocityChange);
    // No step runs in between, so the push itself must wake the body.
    EXPECT_FALSE(body->IsSleeping()) << "a push wakes it";
}

TEST_F(BodyTest, RestingBodiesSleepAndWakeWhenMovedOrPushed) {
    GameObject* floor = MakeFloor();
    // Placed with its underside already on the floor, so it can come to rest without a fall.
    GameObject* crate = Make("Crate", {0.f, 0.5f, 0.f});
    auto* crateBody = AddBody(crate, false);
    AddBox(crate, {1.f, 1.f, 1.f});
    GameObject* pusher = Make("Pusher", {-3.f, 0.5f, 0.f});
    auto* pusherBody = AddBody(pusher, true);
    AddBox(pusher, {1.f, 1.f, 1.f});
    GameObject* post = Make("Post", {5.f, 0.5f, 5.f});
    AddBox(post, {0.2f, 1.f, 0.2f});
    Steps(60);
    EXPECT_TRUE(crateBody->IsSleeping()) << "a crate at rest sleeps within a second";
    const btRigidBody* pusherRb = pusherBody->bulletBody();
    ASSERT_NE(pusherRb, nullptr);
    // Read from Bullet directly, because the pusher never moved and its transform would look the
    // same asleep or awake.
    EXPECT_EQ(pusherRb->getActivationState(), ISLAND_SLEEPING) << "so does a kinematic body left alone";

    // The kinematic body sweeps through the crate's place: it wakes, and its motion wakes and shoves
    // the crate.
    for (int i = 0; i < 60; ++i) {
        // Moves 0.1 m a step from x = -3 to 3. The faces start 2 m apart, so about 20 steps pass
        // before the pusher reaches the crate, which is still asleep until then.
        pusher->transform()->SetPosition({-3.f + 0.1f * static_cast<float>(i + 1), 0.5f, 0.f});
        Steps(1);
    }
    EXPECT_GT(crate->transform()->position().x, 2.f);
    // The kinematic pusher ends exactly where its transform was put; shoving the crate must not
    // hold it back.
    EXPECT_NEAR(pusherBody->position().x, 3.f, 1e-4f);

    // A static collider moved by game code is found where it went.
    post->transform()->SetPosition({-5.f, 0.5f, -5.f});
    // The move reaches the physics world during a step, so the rays are cast after one.
    Steps(1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({-5.f, 5.f, -5.f}, {0.f, -1.f, 0.f}, hit, 10.f));
    EXPECT_EQ(hit.collider, post->GetComponent<BoxCollider>());
    // From y = 5 a ray of 4.5 m ends at y = 0.5. That is deep enough to hit the 1 m post had it
    // stayed, and short enough to miss the floor.
    EXPECT_FALSE(Physics::Raycast({5.f, 5.f, 5.f}, {0.f, -1.f, 0.f}, hit, 4.5f)) << "nor where it was";

    // The floor drops away under the sleeping crate: the crate falls with it.
    Steps(240);
    ASSERT_TRUE(crateBody->IsSleeping());
    // A sleeping body is not simulated, so moving the floor has to wake the crate or it would hang
    // in the air. It ends half a metre above the floor's new top at y = -2.
    floor->transform()->SetPosition({0.f, -2.5f, 0.f});
    Steps(60);
    EXPECT_NEAR(crate->transform()->position().y, -1.5f, 0.05f);
}

TEST_F(BodyTest, ChildCollidersFormOneCompoundBody) {
    MakeFloor();
    GameObject* table = Make("Table", {0.f, 2.f, 0.f});
    auto* body = AddBody(table, false);
    AddBox(table, {2.f, 0.2f, 1.f});
    for (const glm::vec2 xz :
         {glm::vec2(-0.9f, -0.4f), glm::vec2(0.9f, -0.4f), glm::vec2(-0.9f, 0.4f), glm::vec2(0.9f, 0.4f)}) {
        GameObject* leg = Make("Leg", {0.f, 0.f, 0.f}, table);
        // A leg 0.8 m high centred at -0.5 reaches from -0.1, the underside of the table top, down
        // to -0.9.
        leg->transform()->SetLocalPosition({xz.x, -0.5f, xz.y});
        auto* legBox = AddBox(leg, {0.1f, 0.8f, 0.1f});
        // The leg has no body of its own, so its collider belongs to the one on its parent.
        EXPECT_EQ(legBox->attachedRigidbody(), body);
    }
    Steps(120);
    // Standing on its legs, whose feet are 0.9 m below the table's origin.
    EXPECT_NEAR(table->transform()->position().y, 0.9f, 0.03f);
    // The up vector shows that the table stands level and has not tipped onto an edge.
    EXPECT_NEAR(table->transform()->up().y, 1.f, 1e-3f);
}

} // namespace
} // namespace rk::test
