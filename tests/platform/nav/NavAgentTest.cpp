#include "NavFixture.h"

#include "platform/core/Object.h"
#include "platform/tween/Tweens.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rk::test {
namespace {

using NavAgentTest = NavFixture;

TEST_F(NavAgentTest, WalksAroundABoxToItsGoal) {
    // A 4 x 4 m block, 2 m high, stands between the agent and its goal.
    MakeLevel({Floor(), Box({0, 1, 0}, {4, 2, 4})});
    NavMeshAgent* agent = MakeAgent({0, 0, -6});
    mEngine->StepFrame();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    float widest = 0.f;
    bool entered = false;
    const bool arrived = WalkTo(agent, {0, 0, 6}, 10.f, 0.3f, [&](const glm::vec3& p) {
        widest = std::max(widest, std::abs(p.x));
        if (std::abs(p.x) < 2.f && std::abs(p.z) < 2.f) entered = true;
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(entered);
    EXPECT_GT(widest, 2.f); // it went round, not through
    EXPECT_NEAR(agent->transform()->position().y, 0.f, 0.2f);
    mEngine->StepFrames(30);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST_F(NavAgentTest, AskingForTheSameGoalEveryStepKeepsThePath) {
    // Enemy scripts set their destination every step: the agent keeps walking its way round the
    // block to the goal, and a new point is still taken at once.
    MakeLevel({Floor(), Box({0, 1, 0}, {4, 2, 4})});
    NavMeshAgent* agent = MakeAgent({0, 0, -6});
    mEngine->StepFrame();
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    bool entered = false;
    const bool arrived = WalkTo(agent, {0, 0, 6}, 10.f, 0.3f, [&](const glm::vec3& p) {
        EXPECT_TRUE(agent->SetDestination({0, 0, 6}));
        if (std::abs(p.x) < 2.f && std::abs(p.z) < 2.f) entered = true;
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(entered);
    ASSERT_TRUE(agent->SetDestination({5, 0, 6}));
    EXPECT_NEAR(agent->destination().x, 5.f, 0.1f);
    EXPECT_TRUE(WalkTo(agent, {5, 0, 6}, 10.f, 0.3f, [&](const glm::vec3&) {
        agent->SetDestination({5, 0, 6});
    }));
}

TEST_F(NavAgentTest, SetDestinationIsIgnoredOffTheNavMesh) {
    struct Case {
        const char* Name;
        bool WithMesh;
        glm::vec3 Start;
        glm::vec3 Goal;
        bool OnMesh;
    };
    const Case cases[] = {
        {"agent high above the floor", true, {0, 30, 0}, {3, 0, 3}, false},
        {"agent beyond the floor's edge", true, {40, 0, 0}, {3, 0, 3}, false},
        {"no navmesh at all", false, {0, 0, 0}, {3, 0, 3}, false},
        {"goal far outside the mesh", true, {0, 0, 0}, {60, 0, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.WithMesh)
            MakeLevel({Floor()});
        else
            Nav().ClearNavMesh();
        NavMeshAgent* agent = MakeAgent(c.Start);
        mEngine->StepFrame();
        EXPECT_EQ(agent->isOnNavMesh(), c.OnMesh);
        const glm::vec3 before = agent->transform()->position();
        EXPECT_FALSE(agent->SetDestination(c.Goal));
        EXPECT_FALSE(agent->hasPath());
        mEngine->StepFrames(60);
        EXPECT_EQ(agent->transform()->position(), before);
        Object::DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavAgentTest, MovesInGameTime) {
    struct Case {
        float TimeScale;
        float ExpectedDistance; // speed 2 m/s for one real second
    };
    for (const Case c : {Case{1.f, 2.f}, Case{0.5f, 1.f}, Case{0.f, 0.f}}) {
        SCOPED_TRACE(c.TimeScale);
        MakeLevel({Floor()});
        Time::SetTimeScale(c.TimeScale);
        NavMeshAgent* agent = MakeAgent({-8, 0, 0}, 2.f);
        agent->Acceleration = 1000.f;
        mEngine->StepFrame();
        ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
        const float startX = agent->transform()->position().x;
        mEngine->StepFrames(60);
        EXPECT_NEAR(agent->transform()->position().x - startX, c.ExpectedDistance, 0.1f);
        Object::DestroyImmediate(agent->gameObject());
        Time::SetTimeScale(1.f);
    }
}

TEST_F(NavAgentTest, SwitchingOffOrZeroSpeedStopsTheTransform) {
    enum class Stop { Disable, Deactivate, ZeroSpeed, IsStopped };
    for (const Stop how : {Stop::Disable, Stop::Deactivate, Stop::ZeroSpeed, Stop::IsStopped}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeLevel({Floor()});
        NavMeshAgent* agent = MakeAgent({-8, 0, 0});
        mEngine->StepFrame();
        ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
        mEngine->StepFrames(30);
        switch (how) {
        case Stop::Disable:
            agent->SetEnabled(false);
            break;
        case Stop::Deactivate:
            agent->gameObject()->SetActive(false);
            break;
        case Stop::ZeroSpeed:
            agent->Speed = 0.f;
            agent->Acceleration = 1000.f;
            break;
        case Stop::IsStopped:
            agent->SetIsStopped(true);
            agent->Acceleration = 1000.f;
            break;
        }
        mEngine->StepFrame();
        const glm::vec3 held = agent->transform()->position();
        mEngine->StepFrames(60);
        EXPECT_NEAR(glm::length(agent->transform()->position() - held), 0.f, 0.05f);
        EXPECT_LT(held.x, 0.f);
        if (how == Stop::Disable || how == Stop::Deactivate) {
            EXPECT_FALSE(agent->isOnNavMesh());
        }
        Object::DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistanceAndReportsWhatRemains) {
    MakeLevel({Floor()});
    NavMeshAgent* agent = MakeAgent({-6, 0, 0}, 3.f);
    agent->StoppingDistance = 2.f;
    mEngine->StepFrame();
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    mEngine->StepFrame();
    EXPECT_NEAR(agent->remainingDistance(), 12.f, 0.3f);
    mEngine->StepFrames(360);
    const float x = agent->transform()->position().x;
    // Two metres short, plus the braking run from full speed (3² / (2 × 20) m).
    EXPECT_GT(x, 3.9f);
    EXPECT_LT(x, 4.3f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.f);
}

TEST_F(NavAgentTest, UpdateRotationTurnsTowardTheWalk) {
    for (const bool turn : {true, false}) {
        SCOPED_TRACE(turn);
        MakeLevel({Floor()});
        NavMeshAgent* agent = MakeAgent({0, 0, -6});
        agent->UpdateRotation = turn;
        agent->AngularSpeed = 720.f;
        mEngine->StepFrame();
        ASSERT_TRUE(agent->SetDestination({6, 0, -6})); // along +x; the agent starts facing +z
        mEngine->StepFrames(40);
        const glm::vec3 forward = agent->transform()->forward();
        if (turn) {
            EXPECT_GT(forward.x, 0.95f);
        } else {
            EXPECT_NEAR(forward.z, 1.f, 1e-5f);
        }
        Object::DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavAgentTest, WarpAndOutsideMovesPlaceTheAgent) {
    MakeLevel({Floor()});
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    mEngine->StepFrame();
    EXPECT_TRUE(agent->Warp({5, 0, 5}));
    EXPECT_NEAR(glm::length(agent->transform()->position() - glm::vec3(5, 0, 5)), 0.f, 0.15f);
    EXPECT_FALSE(agent->Warp({80, 0, 0}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->Warp({-5, 0, 0}));

    // A hop tween of a resting agent keeps its height: the agent only writes the transform when it walks.
    Tweens::Jump(agent->transform(), {-2, 0, 0}, 2.f, 1, 0.5f).SetEase(Ease::Linear);
    float highest = 0.f;
    for (int i = 0; i < 40; ++i) {
        mEngine->StepFrame();
        highest = std::max(highest, agent->transform()->position().y);
    }
    EXPECT_GT(highest, 1.9f);
    EXPECT_NEAR(agent->transform()->position().x, -2.f, 0.05f);
    // ...and walks on from where the hop put it.
    ASSERT_TRUE(agent->SetDestination({-2, 0, 5}));
    EXPECT_TRUE(WalkTo(agent, {-2, 0, 5}, 5.f));
}

TEST_F(NavAgentTest, AgentsAvoidEachOther) {
    MakeLevel({Floor()});
    NavMeshAgent* a = MakeAgent({-6, 0, 0});
    NavMeshAgent* b = MakeAgent({6, 0, 0});
    mEngine->StepFrame();
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-6, 0, 0}));
    float closest = 100.f;
    for (int i = 0; i < 300; ++i) {
        mEngine->StepFrame();
        closest = std::min(closest, glm::length(a->transform()->position() - b->transform()->position()));
    }
    EXPECT_GT(closest, 0.8f); // two radii of 0.5 with a little give
    EXPECT_LT(glm::length(a->transform()->position() - glm::vec3(6, 0, 0)), 0.5f);
    EXPECT_LT(glm::length(b->transform()->position() - glm::vec3(-6, 0, 0)), 0.5f);
}

// An agent walking up to one that stands still gets next to it, and the standing one stays where it
// is: neither is held metres apart from the other (an enemy reaching the waiting player).
TEST_F(NavAgentTest, AnAgentWalksUpToOneStandingStill) {
    MakeLevel({Floor()});
    NavMeshAgent* walker = MakeAgent({0, 0, -6}, 1.1f);
    NavMeshAgent* standing = MakeAgent({0, 0, 0});
    mEngine->StepFrame();
    const glm::vec3 stand = standing->transform()->position();
    float closest = 100.f;
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(walker->SetDestination(standing->transform()->position()));
        ASSERT_TRUE(standing->SetDestination(standing->transform()->position()));
        mEngine->StepFrame();
        closest = std::min(closest,
                           glm::length(walker->transform()->position() - standing->transform()->position()));
    }
    EXPECT_LT(closest, 1.3f) << "within reach of the one it walks to";
    EXPECT_GT(closest, 0.8f) << "but not into it";
    EXPECT_LT(glm::length(standing->transform()->position() - stand), 0.3f)
        << "the standing agent is not pushed away";
}

// Agents held at speed 0 (the frozen enemies of rooms not yet entered) stay obstacles for the
// walking ones but sample no avoidance velocities themselves; released, they sample again.
TEST_F(NavAgentTest, HeldAgentsAreAvoidedButSampleNoAvoidance) {
    MakeLevel({Floor()});
    NavMeshAgent* walker = MakeAgent({0, 0, -6});
    std::vector<NavMeshAgent*> held;
    for (float x : {-1.5f, 0.f, 1.5f}) {
        held.push_back(MakeAgent({x, 0, 0}));
        held.back()->SetIsStopped(true);
    }
    mEngine->StepFrame();
    ASSERT_TRUE(walker->SetDestination({0, 0, 6}));
    std::vector<glm::vec3> standAt;
    for (NavMeshAgent* agent : held)
        standAt.push_back(agent->transform()->position());
    int heldSamples = 0;
    float closest = 100.f;
    const bool arrived = WalkTo(walker, {0, 0, 6}, 10.f, 0.3f, [&](const glm::vec3& p) {
        heldSamples = std::max(heldSamples, Nav().VelocitySampleCount());
        for (NavMeshAgent* agent : held)
            closest = std::min(closest, glm::length(p - agent->transform()->position()));
    });
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 0.8f) << "the walker went round the held agents";
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_LT(glm::length(held[i]->transform()->position() - standAt[i]), 0.05f);
    ASSERT_GT(heldSamples, 0);

    ASSERT_TRUE(walker->SetDestination({0, 0, -6}));
    for (NavMeshAgent* agent : held) {
        agent->SetIsStopped(false);
        ASSERT_TRUE(agent->SetDestination(agent->transform()->position() + glm::vec3(0, 0, 4)));
    }
    mEngine->StepFrames(2);
    EXPECT_GT(Nav().VelocitySampleCount(), 3 * heldSamples) << "the released agents sample too";
}

// A destination that follows something moving is asked for every frame; each new point is taken
// at once (the path left to walk leads to it), also after the agent was switched off and on again.
TEST_F(NavAgentTest, ADestinationMovedEveryFrameIsFollowed) {
    MakeLevel({Floor()});
    NavMeshAgent* agent = MakeAgent({0, 0, -8}, 2.f);
    mEngine->StepFrame();
    ASSERT_TRUE(agent->isOnNavMesh());
    const int frames = 360;
    glm::vec3 goal(0.f);
    float worst = 0.f;
    for (int i = 0; i < frames; ++i) {
        // The goal slides across the far side of the floor.
        goal = glm::vec3(-8.f + 16.f * static_cast<float>(i) / frames, 0.f, 8.f);
        if (i == frames / 2) agent->SetEnabled(false);
        if (i == frames / 2 + 10) agent->SetEnabled(true);
        const bool off = i >= frames / 2 && i < frames / 2 + 10;
        ASSERT_EQ(agent->SetDestination(goal), !off) << "frame " << i;
        if (off) continue;
        EXPECT_NEAR(agent->destination().x, goal.x, 0.05f) << "frame " << i;
        mEngine->StepFrame();
        // Nothing stands between the agent and the goal: the path left is the straight line to it.
        const glm::vec3 p = agent->transform()->position();
        worst = std::max(
            worst, std::abs(agent->remainingDistance() - glm::length(glm::vec2(goal.x - p.x, goal.z - p.z))));
    }
    EXPECT_LT(worst, 0.2f);
    EXPECT_TRUE(WalkTo(agent, goal, 10.f, 0.3f, [&](const glm::vec3&) { agent->SetDestination(goal); }));
}

// Points are snapped to the nearest polygon within the whole box asked for, also where that polygon
// lies far off the point (a target above the floor or past its edge).
TEST_F(NavAgentTest, NearestPointsComeFromTheWholeBox) {
    MakeLevel({Floor()});
    struct Case {
        glm::vec3 Point;
        float Reach;
        bool Found;
        glm::vec3 Expected;
    };
    const Case cases[] = {
        {{2, 0.05f, 3}, 4.f, true, {2, 0, 3}},      // on the floor
        {{2, 3.f, 3}, 4.f, true, {2, 0, 3}},        // high above it
        {{2, 3.f, 3}, 0.5f, false, {}},             // too high for a short reach
        {{11.5f, 0, 3}, 4.f, true, {9.6f, 0, 3}},   // past the (eroded) edge
        {{10.8f, 1.f, 3}, 4.f, true, {9.6f, 0, 3}}, // past the edge and above
    };
    for (const Case& c : cases) {
        glm::vec3 out(-100.f);
        const bool found = Nav().SamplePosition(c.Point, c.Reach, out);
        EXPECT_EQ(found, c.Found) << c.Point.x << "," << c.Point.y << " reach " << c.Reach;
        if (!found || !c.Found) continue;
        EXPECT_NEAR(out.x, c.Expected.x, 0.25f) << c.Point.x << "," << c.Point.y;
        EXPECT_NEAR(out.y, c.Expected.y, 0.25f) << c.Point.x << "," << c.Point.y;
        EXPECT_NEAR(out.z, c.Expected.z, 0.25f) << c.Point.x << "," << c.Point.y;
    }
    // A destination is snapped the same way.
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    mEngine->StepFrame();
    ASSERT_TRUE(agent->SetDestination({2, 3.f, 3}));
    EXPECT_NEAR(agent->destination().y, 0.f, 0.25f);
}

// Held agents at rest out of every walker's reach are not stepped, yet stay on the navmesh: a walker
// coming near still goes round them, and each one walks again when released, asked to or moved.
TEST_F(NavAgentTest, RestingAgentsOutOfReachAreNotStepped) {
    MakeLevel({Floor()});
    NavMeshAgent* walker = MakeAgent({0, 0, -9});
    std::vector<NavMeshAgent*> held;
    for (float x : {-3.f, 0.f, 3.f}) {
        held.push_back(MakeAgent({x, 0, 6}));
        held.back()->SetIsStopped(true);
    }
    mEngine->StepFrames(2);
    EXPECT_EQ(Nav().SteppedAgentCount(), 1) << "only the walker";
    for (NavMeshAgent* agent : held)
        EXPECT_TRUE(agent->isOnNavMesh());

    std::vector<glm::vec3> standAt;
    for (NavMeshAgent* agent : held)
        standAt.push_back(agent->transform()->position());
    ASSERT_TRUE(walker->SetDestination({1.5f, 0, 9}));
    int mostStepped = 0;
    float closest = 100.f;
    EXPECT_TRUE(WalkTo(walker, {1.5f, 0, 9}, 10.f, 0.3f, [&](const glm::vec3& p) {
        mostStepped = std::max(mostStepped, Nav().SteppedAgentCount());
        for (NavMeshAgent* agent : held)
            closest = std::min(closest, glm::length(p - agent->transform()->position()));
    }));
    EXPECT_EQ(mostStepped, 4) << "the held agents were stepped while the walker passed";
    EXPECT_GT(closest, 0.8f) << "the walker went round them";
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_LT(glm::length(held[i]->transform()->position() - standAt[i]), 0.05f);

    // Released, asked to walk or moved by game code, a resting agent walks on from where it is.
    ASSERT_TRUE(walker->SetDestination({0, 0, -9}));
    EXPECT_TRUE(WalkTo(walker, {0, 0, -9}, 10.f));
    mEngine->StepFrames(2);
    ASSERT_EQ(Nav().SteppedAgentCount(), 1);
    held[0]->SetIsStopped(false);
    ASSERT_TRUE(held[0]->SetDestination({-6, 0, 6}));
    EXPECT_TRUE(WalkTo(held[0], {-6, 0, 6}, 5.f));
    held[1]->transform()->SetPosition({3, 0, -3});
    mEngine->StepFrame();
    EXPECT_TRUE(held[1]->isOnNavMesh());
    held[1]->SetIsStopped(false);
    ASSERT_TRUE(held[1]->SetDestination({3, 0, -6}));
    EXPECT_TRUE(WalkTo(held[1], {3, 0, -6}, 5.f));
}

} // namespace
} // namespace rk::test
