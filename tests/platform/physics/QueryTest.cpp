/*
 * Checks raycasts, sphere overlaps, layer filters and closest-point queries against a fixed row of
 * three boxes. The fixture places them along x so that a ray from the origin meets the trigger
 * first, then the wall, then the crate, and masks or trigger settings decide which one answers.
 * Most queries run without a single step, so they also show that new or changed colliders are
 * visible at once. The layer test does use Steps, because there the crate has to fall.
 */
#include "PhysicsFixture.h"

#include <algorithm>

namespace rk::test {
namespace {

/// A row of objects along +x on different layers: a solid box, a trigger and a body.
class QueryTest : public PhysicsTest {
protected:
    // Along x the trigger spans 1.5 to 2.5, the wall 4.5 to 5.5 and the crate 7.5 to 8.5. Wall and
    // crate sit on layers 9 and 8, and the crate has no gravity so that it stays in line until a
    // test turns it on.
    QueryTest() {
        mWall = Make("Wall", {5.f, 0.f, 0.f});
        mWall->SetLayer(9);
        mWallBox = AddBox(mWall, {1.f, 4.f, 4.f});
        mVolume = Make("Volume", {2.f, 0.f, 0.f});
        mVolumeBox = AddBox(mVolume, {1.f, 1.f, 1.f}, true);
        mCrate = Make("Crate", {8.f, 0.f, 0.f});
        mCrate->SetLayer(8);
        mCrateBody = AddBody(mCrate, false, false);
        mCrateBox = AddBox(mCrate, {1.f, 1.f, 1.f});
    }
    GameObject *mWall, *mVolume, *mCrate;
    BoxCollider *mWallBox, *mVolumeBox, *mCrateBox;
    Rigidbody* mCrateBody;
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOfTheMask) {
    struct Case {
        int Mask;
        QueryTriggerInteraction Triggers;
        Collider* Expected;
        // Read for hits alone; the row that expects nullptr leaves it at 0.
        float Distance;
    };
    // Each expected distance is the near face of the box, such as 2 - 0.5 = 1.5 for the trigger.
    // The third row masks out the wall and ignores triggers, which leaves the crate at 8 - 0.5 =
    // 7.5. No object is on layer 3, so the last row finds nothing.
    const Case cases[] = {
        {Physics::ALL_LAYERS, QueryTriggerInteraction::UseGlobal, mVolumeBox, 1.5f},
        {Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore, mWallBox, 4.5f},
        {~(1 << 9), QueryTriggerInteraction::Ignore, mCrateBox, 7.5f},
        {1 << 8, QueryTriggerInteraction::Collide, mCrateBox, 7.5f},
        {1 << 3, QueryTriggerInteraction::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in metres, not in
        // multiples of the vector.
        const bool found = Physics::Raycast({0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, hit, 100.f, c.Mask, c.Triggers);
        EXPECT_EQ(found, c.Expected != nullptr);
        EXPECT_EQ(hit.collider, c.Expected);
        if (c.Expected == nullptr) continue;
        EXPECT_NEAR(hit.distance, c.Distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.Distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
        // The crate is the one object in the row with a body.
        EXPECT_EQ(hit.rigidbody, c.Expected == mCrateBox ? mCrateBody : nullptr);
    }
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 1.f)) << "too short to reach anything";
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f})) << "no direction, no hit";
    // Changed after the table, because its first row relies on the global setting letting triggers
    // answer.
    Physics::SetQueriesHitTriggers(false);
    // A range of 3 reaches the trigger at 1.5 but ends before the wall at 4.5, so any hit here
    // would be the trigger.
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 3.f)) << "triggers off by default now";
}

TEST_F(QueryTest, OverlapSphereListsEachTouchedColliderOnce) {
    std::vector<Collider*> found;
    // The sphere covers x from 1 to 9. It has its centre inside the wall, and the faces of the
    // other two boxes are 2.5 m away on either side.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({5.f, 0.f, 0.f}, 4.f, found), 3);
    for (Collider* c : {static_cast<Collider*>(mWallBox), static_cast<Collider*>(mVolumeBox),
                        static_cast<Collider*>(mCrateBox)})
        EXPECT_EQ(std::count(found.begin(), found.end(), c), 1);
    EXPECT_EQ(Physics::OverlapSphere({5.f, 0.f, 0.f}, 4.f, 1 << 8).size(), 1u);
    EXPECT_EQ(
        Physics::OverlapSphere({5.f, 0.f, 0.f}, 4.f, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore)
            .size(),
        2u);
    EXPECT_TRUE(Physics::OverlapSphere({0.f, 3.f, 0.f}, 0.5f).empty());
    // No step follows: deactivating must remove the collider from queries immediately.
    mCrate->SetActive(false);
    EXPECT_EQ(Physics::OverlapSphere({8.f, 0.f, 0.f}, 0.2f).size(), 0u)
        << "inactive objects are out of the world";
}

TEST_F(QueryTest, IgnoredLayerPairsPassThroughEachOther) {
    mCrateBody->SetUseGravity(true);
    mCrate->transform()->SetPosition({5.f, 4.f, 0.f}); // above the wall (layers 8 and 9)
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, since the rule holds for the pair in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    // One second of free fall covers about 4.9 m, from y = 4 to below 0. Had the wall stopped it,
    // the crate would rest at 2 + 0.5 = 2.5.
    Steps(60);
    EXPECT_LT(mCrate->transform()->position().y, 0.f) << "fell through the wall";
    Physics::IgnoreLayerCollision(8, 9, false);
    mCrate->transform()->SetPosition({5.f, 4.f, 0.f});
    // The crate still carries the speed of its first fall, almost 10 m/s, and moving it does not
    // replace this reset.
    mCrateBody->SetVelocity(glm::vec3(0.f));
    Steps(60);
    EXPECT_NEAR(mCrate->transform()->position().y, 2.5f, 0.05f) << "lands on it again";
    // Changing an object's layer at run time takes effect at the next step.
    mCrate->SetLayer(3);
    Physics::IgnoreLayerCollision(3, 9);
    Steps(60);
    EXPECT_LT(mCrate->transform()->position().y, 0.f);
}

TEST_F(QueryTest, ClosestPointAndBounds) {
    EXPECT_EQ(mWallBox->ClosestPoint({0.f, 0.f, 0.f}), glm::vec3(4.5f, 0.f, 0.f));
    EXPECT_EQ(mWallBox->ClosestPoint({5.1f, 0.5f, 0.f}), glm::vec3(5.1f, 0.5f, 0.f))
        << "inside: the point itself";
    // The turn swaps the box's x and z sides in the world. The scaled size is (2, 4, 4), so the
    // half size becomes 2 along x and 1 along z.
    mWall->transform()->SetEulerAngles({0.f, 90.f, 0.f});
    mWall->transform()->SetLocalScale({2.f, 1.f, 1.f});
    const Bounds b = mWallBox->bounds();
    EXPECT_NEAR(b.extents.x, 2.f, 1e-4f) << "the 4 m side now lies along x";
    EXPECT_NEAR(b.extents.z, 1.f, 1e-4f) << "the scaled 2 m side lies along z";
    GameObject* pill = Make("Pill", {0.f, 10.f, 0.f});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    // The height includes both round caps: the top is at 10 + 1.5 = 11.5, and the straight part
    // reaches 1 m up and down from the centre. A point at y = 10.2 is therefore beside the
    // straight part and lands on the side at x = 0.5.
    capsule->SetHeight(3.f);
    EXPECT_NEAR(glm::distance(capsule->ClosestPoint({0.f, 20.f, 0.f}), glm::vec3(0.f, 11.5f, 0.f)), 0.f,
                1e-5f);
    EXPECT_NEAR(glm::distance(capsule->ClosestPoint({3.f, 10.2f, 0.f}), glm::vec3(0.5f, 10.2f, 0.f)), 0.f,
                1e-5f);
    auto* ball = AddSphere(Make("Ball", {0.f, -10.f, 0.f}), 2.f);
    EXPECT_NEAR(glm::distance(ball->ClosestPoint({0.f, -10.f, 5.f}), glm::vec3(0.f, -10.f, 2.f)), 0.f, 1e-5f);
}

} // namespace
} // namespace rk::test
