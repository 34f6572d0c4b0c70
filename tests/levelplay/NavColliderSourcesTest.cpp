/*
 * Shows that box and sphere colliders on the map layers feed the navmesh, and that an agent can
 * walk the result. The level is filled while inactive, gets its surface and is switched on; the
 * agents come after that, and stepped frames place and move them.
 */
#include "levelplay/NavColliderSources.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>

namespace {

class NavColliderSourcesTest : public ::testing::Test {
protected:
    NavColliderSourcesTest() : mEngine(std::make_unique<rk::Engine>()) {
        // A mesh cached by an earlier test must not stand in for the one built here.
        rk::NavMeshBuilder::ClearCache();
        InstallNavColliderSources();
        // Installed a second time on purpose: the expectations below have to hold after a repeated
        // install too.
        InstallNavColliderSources();
    }
    ~NavColliderSourcesTest() override { mEngine.reset(); }

    static rk::BoxCollider* Box(rk::GameObject* pParent, const char* pName, int pLayer, glm::vec3 pCenter,
                                glm::vec3 pSize) {
        rk::GameObject* go = rk::GameObject::Create(pName);
        go->SetLayer(pLayer);
        go->transform()->SetParent(pParent->transform());
        go->transform()->SetPosition(pCenter);
        auto* box = go->AddComponent<rk::BoxCollider>();
        box->SetSize(pSize);
        return box;
    }

    rk::NavMeshAgent* Agent(glm::vec3 pPosition) {
        rk::GameObject* go = rk::GameObject::Create("Agent");
        go->transform()->SetPosition(pPosition);
        auto* agent = go->AddComponent<rk::NavMeshAgent>();
        agent->Acceleration = 20.f;
        return agent;
    }

    std::unique_ptr<rk::Engine> mEngine;
};

TEST_F(NavColliderSourcesTest, MapLayerCollidersBecomeTheNavmesh) {
    rk::GameObject* level = rk::GameObject::Create("Level");
    // Kept inactive until the floors, the ball and the surface are in place, so activation meets
    // the complete level.
    level->SetActive(false);
    // Two floors on the map layers, a third on the default layer that must not count.
    Box(level, "FloorA", 9, {0, -0.5f, 0}, {10, 1, 10});
    // FloorA covers x from -5 to 5 and this one 5 to 15, both with their top at y = 0, so they
    // meet without a gap.
    Box(level, "FloorB", 10, {10, -0.5f, 0}, {10, 1, 10});
    Box(level, "Elsewhere", 0, {40, -0.5f, 0}, {10, 1, 10});
    rk::GameObject* ball = rk::GameObject::Create("Ball");
    ball->SetLayer(9);
    ball->transform()->SetParent(level->transform());
    // Right on the straight line from x = -3 to x = 12, so the walker has to go round.
    ball->transform()->SetPosition({4, 1, 0});
    ball->AddComponent<rk::SphereCollider>();
    level->AddComponent<rk::NavMeshSurface>();
    level->SetActive(true);

    rk::NavMeshAgent* walker = Agent({-3, 0, 0});
    // Stands over the default-layer box, so it finds a navmesh only if the layer filter fails.
    rk::NavMeshAgent* stranded = Agent({40, 0, 0});
    mEngine->StepFrame();
    EXPECT_TRUE(walker->isOnNavMesh());
    EXPECT_FALSE(stranded->isOnNavMesh());

    // The walk crosses from one layer's floor to the other's, around the ball.
    ASSERT_TRUE(walker->SetDestination({12, 0, 0}));
    bool arrived = false;
    // At most 900 frames, 15 seconds at 60 frames per second.
    for (int i = 0; i < 60 * 15 && !arrived; ++i) {
        mEngine->StepFrame();
        const glm::vec3 p = walker->transform()->position();
        // Measured in the ground plane on every frame, so a brief cut through the ball's middle is
        // caught as well.
        EXPECT_GT(glm::length(glm::vec2(p.x - 4.f, p.z)), 0.4f) << "walked through the ball";
        arrived = glm::length(glm::vec2(p.x - 12.f, p.z)) < 0.4f;
    }
    EXPECT_TRUE(arrived);
}

} // namespace
