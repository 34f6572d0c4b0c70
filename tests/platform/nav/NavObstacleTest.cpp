/*
 * Tests how obstacles cut holes in a live navmesh, using a floor split by a wall with one gap.
 * Each test puts an obstacle in or near the gap, steps frames so that the carve is applied, and
 * asks whether a path still joins the two sides. This covers removing an obstacle in four ways,
 * waiting for it to rest, following it as it moves, and the box and capsule shapes.
 */
#include "NavFixture.h"

#include "platform/core/Object.h"

namespace rk::test {
namespace {

class NavObstacleTest : public NavFixture {
protected:
    /// A wall across the whole floor at z = 0 with a 2 m gap around x = 0.
    void MakeWallWithGap() {
        // Each wall box is 9 m wide and centred 5.5 m out, so they cover x from -10 to -1 and from
        // 1 to 10 on the 20 m floor.
        MakeLevel({Floor(), Box({-5.5f, 1, 0}, {9, 2, 1}), Box({5.5f, 1, 0}, {9, 2, 1})});
    }
    bool Connected() {
        std::vector<glm::vec3> corners;
        // Only the result matters; the corners are dropped.
        return Nav().CalculatePath({0, 0, -5}, {0, 0, 5}, corners);
    }
};

TEST_F(NavObstacleTest, ACarvingObstacleClosesTheGapAndRemovingItReopensIt) {
    enum class Removal { Disable, Deactivate, Destroy, CarvingOff };
    for (const Removal how : {Removal::Disable, Removal::Deactivate, Removal::Destroy, Removal::CarvingOff}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeWallWithGap();
        ASSERT_TRUE(Connected());
        // At 2.4 m wide the door overlaps the 2 m gap by 0.2 m on each side, leaving no slit to
        // path through.
        NavMeshObstacle* door = MakeObstacle({0, 1, 0}, {2.4f, 2, 0.6f});
        mEngine->StepFrame();
        EXPECT_TRUE(door->isCarving());
        EXPECT_FALSE(Connected());

        // An agent sent through the closed gap stays on its side.
        NavMeshAgent* agent = MakeAgent({0, 0, -5});
        mEngine->StepFrame();
        agent->SetDestination({0, 0, 5});
        EXPECT_FALSE(WalkTo(agent, {0, 0, 5}, 4.f));
        // The door is 0.6 m deep, so its near face lies at z = -0.3.
        EXPECT_LT(agent->transform()->position().z, -0.3f);

        switch (how) {
        case Removal::Disable:
            door->SetEnabled(false);
            break;
        case Removal::Deactivate:
            door->gameObject()->SetActive(false);
            break;
        case Removal::Destroy:
            Object::Destroy(door->gameObject());
            break;
        case Removal::CarvingOff:
            door->Carving = false;
            break;
        }
        // The change reaches the navmesh as frames run, so the path is not asked for straight
        // away.
        mEngine->StepFrames(2);
        EXPECT_TRUE(Connected());
        ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
        EXPECT_TRUE(WalkTo(agent, {0, 0, 5}, 6.f));
        Object::DestroyImmediate(agent->gameObject());
        // After Removal::Destroy the door pointer is dead and must not be touched. In the other
        // cases the object still exists and would stay in the next round's gap.
        if (how != Removal::Destroy) Object::DestroyImmediate(door->gameObject());
    }
}

TEST_F(NavObstacleTest, CarveOnlyStationaryWaitsForTheObstacleToRest) {
    MakeWallWithGap();
    NavMeshObstacle* door = MakeObstacle({0, 1, -4}, {2.4f, 2, 0.6f});
    door->CarvingTimeToStationary = 0.5f;
    mEngine->StepFrame();
    EXPECT_TRUE(door->isCarving()); // resting where it was made: it carves at once
    // Slide it into the gap over half a second: while it moves it carves nothing.
    for (int i = 1; i <= 30; ++i) {
        // Moves 4/30 m a frame, from z = -4 to exactly 0 at i = 30, so the door ends in the gap
        // while still counting as moving.
        door->transform()->SetPosition({0, 1, -4.f + 4.f * static_cast<float>(i) / 30.f});
        mEngine->StepFrame();
        EXPECT_FALSE(door->isCarving()) << "frame " << i;
    }
    EXPECT_TRUE(Connected());
    mEngine->StepFrames(25); // 0.42 s at rest
    EXPECT_TRUE(Connected());
    // 25 + 10 frames make 35/60 s, about 0.58 s at rest.
    mEngine->StepFrames(10); // past 0.5 s
    EXPECT_TRUE(door->isCarving());
    EXPECT_FALSE(Connected());
}

TEST_F(NavObstacleTest, ACarveFollowsAMovingObstacleWhenNotWaitingForRest) {
    MakeWallWithGap();
    NavMeshObstacle* plug = MakeObstacle({0, 1, -4}, {2.4f, 2, 0.6f});
    plug->CarveOnlyStationary = false;
    mEngine->StepFrame();
    EXPECT_TRUE(Connected());
    plug->transform()->SetPosition({0, 1, 0});
    mEngine->StepFrame();
    EXPECT_FALSE(Connected());
    // Moving on must also close the old hole, or the gap would stay blocked.
    plug->transform()->SetPosition({0, 1, 4});
    mEngine->StepFrame();
    EXPECT_TRUE(Connected());
}

TEST_F(NavObstacleTest, NonCarvingAndCylinderObstacles) {
    MakeWallWithGap();
    NavMeshObstacle* post = MakeObstacle({0, 1, 0}, {1, 1, 1});
    post->Carving = false;
    mEngine->StepFrame();
    EXPECT_FALSE(post->isCarving());
    EXPECT_TRUE(Connected());
    post->Shape = NavMeshObstacleShape::Capsule;
    // A radius of 1.3 m spans 2.6 m, wider than the 2 m gap.
    post->Radius = 1.3f;
    post->Height = 2.f;
    post->Carving = true;
    mEngine->StepFrame();
    EXPECT_TRUE(post->isCarving());
    EXPECT_FALSE(Connected());
}

} // namespace
} // namespace rk::test
