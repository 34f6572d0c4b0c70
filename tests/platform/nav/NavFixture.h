#pragma once

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk::test {

/// A fresh headless engine per test and an empty bake cache; helpers build small levels from boxes.
class NavFixture : public ::testing::Test {
protected:
    NavFixture() : mEngine(std::make_unique<Engine>()) { NavMeshBuilder::ClearCache(); }
    ~NavFixture() override {
        mEngine.reset();
        NavMeshBuilder::ClearCache();
    }

    /// A world-space box from its centre and full size.
    static NavSource Box(const glm::vec3& pCenter, const glm::vec3& pSize, bool pWalkable = true) {
        NavSource s;
        s.Shape = NavSourceShape::Box;
        s.LocalToWorld = glm::translate(glm::mat4(1.f), pCenter);
        s.Size = pSize;
        s.Walkable = pWalkable;
        return s;
    }
    /// A 20 x 20 m floor whose top is at y = 0.
    static NavSource Floor() { return Box({0, -0.5f, 0}, {20, 1, 20}); }

    NavSystem& Nav() { return mEngine->GetSystem<NavSystem>(); }

    /// A level template: a surface on the root, a floor and a block declared as NavMeshBoxes, an agent.
    static std::shared_ptr<Template> LevelTemplate(std::vector<std::string>& pErrors, bool pUseCache = true) {
        const nlohmann::json level = {
            {"name", "Level"},
            {"components",
             {{{"type", "NavMeshSurface"},
               {"Settings", {{"AgentRadius", 0.3}, {"TileSize", 32}}},
               {"UseCache", pUseCache}}}},
            {"children",
             {{{"name", "Floor"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "NavMeshBox"}, {"Size", {20, 1, 20}}}}}},
              {{"name", "Block"},
               {"position", {0, 1, 0}},
               {"components", {{{"type", "NavMeshBox"}, {"Size", {4, 2, 4}}, {"Walkable", false}}}}},
              {{"name", "Guard"},
               {"position", {0, 0, -6}},
               {"components", {{{"type", "NavMeshAgent"}, {"Speed", 4}, {"UpdateRotation", false}}}}}}}};
        return Template::Compile(level, "Tests/Level", pErrors);
    }

    /// Bakes the sources and makes them the live navmesh.
    void MakeLevel(const std::vector<NavSource>& pSources) {
        auto data = NavMeshBuilder::Bake(pSources, NavBakeSettings{});
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(Nav().SetNavMesh(data));
    }

    static NavMeshAgent* MakeAgent(const glm::vec3& pPosition, float pSpeed = 3.5f) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(pPosition);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->Speed = pSpeed;
        agent->Acceleration = 20.f;
        return agent;
    }

    static NavMeshObstacle* MakeObstacle(const glm::vec3& pPosition, const glm::vec3& pSize) {
        GameObject* go = GameObject::Create("Obstacle");
        go->transform()->SetPosition(pPosition);
        auto* obstacle = go->AddComponent<NavMeshObstacle>();
        obstacle->Size = pSize;
        obstacle->Carving = true;
        return obstacle;
    }

    /// Steps frames until the agent is within pTolerance of pGoal (horizontally) or pSeconds pass;
    /// pEachFrame sees every position.
    bool WalkTo(NavMeshAgent* pAgent, const glm::vec3& pGoal, float pSeconds, float pTolerance = 0.3f,
                const std::function<void(const glm::vec3&)>& pEachFrame = {}) {
        const int frames = static_cast<int>(pSeconds * 60.f);
        for (int i = 0; i < frames; ++i) {
            mEngine->StepFrame();
            const glm::vec3 p = pAgent->transform()->position();
            if (pEachFrame) pEachFrame(p);
            if (glm::length(glm::vec2(p.x - pGoal.x, p.z - pGoal.z)) <= pTolerance) return true;
        }
        return false;
    }

    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
