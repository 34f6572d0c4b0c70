#pragma once

#include "app/Registration.h"
#include "levelplay/Enemy.h"
#include "levelplay/PlayerController.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lptest {

/// A headless engine with the shipped content, a 40 x 40 m map floor (layer 9, top at y = 0) with
/// its navigation mesh, and helpers that spawn the shipped enemies and props and a stand-in player.
class EnemyFixture : public ::testing::Test {
protected:
    static constexpr int MAP_LAYER = 9;
    static constexpr int WATER_LAYER = 11;

    void SetUp() override {
        rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::InstallContentLoaders();
        RegisterAllTypes();
        rk::PlayerPrefs::Use(nullptr);
        mEngine = std::make_unique<rk::Engine>();
        rk::Random::InitState(7);
        rk::Time::SetTimeScale(1.f);
        rk::Time::SetFixedDeltaTime(0.02f);
        rk::NavSource floor;
        floor.Shape = rk::NavSourceShape::Box;
        floor.LocalToWorld = glm::translate(glm::mat4(1.f), glm::vec3(0, -0.5f, 0));
        floor.Size = glm::vec3(40, 1, 40);
        floor.Walkable = true;
        auto data = rk::NavMeshBuilder::BakeCached({floor}, rk::NavBakeSettings{});
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(mEngine->GetSystem<rk::NavSystem>().SetNavMesh(data));
        mFloor = MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, MAP_LAYER, false);
    }
    void TearDown() override {
        mEngine.reset();
        rk::PlayerPrefs::Close();
    }

    /// Starts over with a fresh engine and floor, for tables of cases that each need a clean world.
    void Restart() {
        TearDown();
        SetUp();
    }

    /// A static box (a trigger volume when pTrigger).
    static rk::GameObject* MakeBox(const std::string& pName, const glm::vec3& pPos, const glm::vec3& pSize,
                                   int pLayer, bool pTrigger) {
        rk::GameObject* go = rk::GameObject::Create(pName);
        go->SetLayer(pLayer);
        go->transform()->SetPosition(pPos);
        auto* box = go->AddComponent<rk::BoxCollider>();
        box->SetSize(pSize);
        box->SetIsTrigger(pTrigger);
        return go;
    }

    /// A shipped template at a position (facing +z), or a failed test.
    static rk::GameObject* Spawn(const std::string& pPath, const glm::vec3& pPos,
                                 const glm::quat& pRot = glm::quat(1, 0, 0, 0)) {
        auto tpl = rk::Resources::Load<rk::Template>(pPath);
        EXPECT_NE(tpl, nullptr) << pPath;
        if (tpl == nullptr) return nullptr;
        return rk::Object::Instantiate(tpl, pPos, pRot);
    }
    static Enemy* SpawnEnemy(const glm::vec3& pPos, const std::string& pPath = "Prefabs/Enemies/Grunt",
                             const glm::quat& pRot = glm::quat(1, 0, 0, 0)) {
        rk::GameObject* go = Spawn(pPath, pPos, pRot);
        return go != nullptr ? go->GetComponent<Enemy>() : nullptr;
    }

    /// A stand-in player: a kinematic capsule tagged "Player" with a PlayerController, registered as
    /// the current player.
    rk::GameObject* MakePlayer(const glm::vec3& pPos) {
        rk::GameObject* go = rk::GameObject::Create("Player");
        go->SetTag("Player");
        go->transform()->SetPosition(pPos);
        go->AddComponent<rk::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = go->AddComponent<rk::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        capsule->SetCenter({0, 0.8f, 0});
        GameManager::Instance()->CurPlayer = go->AddComponent<PlayerController>();
        return go;
    }

    /// A free body flying at pVelocity, carrying an active hit marker (a kicked prop's).
    /// Discrete by default: a continuous body's contact is reported one step after the solver has
    /// already slowed it on its predictive contact, so its reported speed is below its flight speed.
    static rk::Rigidbody*
    MakeFlyingBody(const glm::vec3& pPos, const glm::vec3& pVelocity, int pLayer, int pHits = 1,
                   rk::CollisionDetectionMode pMode = rk::CollisionDetectionMode::Discrete) {
        rk::GameObject* go = rk::GameObject::Create("Flying");
        go->SetLayer(pLayer);
        go->transform()->SetPosition(pPos);
        auto* body = go->AddComponent<rk::Rigidbody>();
        body->SetMass(2.f);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(pMode);
        go->AddComponent<rk::SphereCollider>()->SetRadius(0.2f);
        auto* attr = go->AddComponent<HittableAttr>();
        attr->InitAttr();
        attr->SetActiveCount(pHits);
        attr->Active();
        body->SetVelocity(pVelocity);
        return body;
    }

    /// Runs frames until pSeconds of game time have passed.
    void RunGame(float pSeconds) {
        const float end = rk::Time::time() + pSeconds;
        while (rk::Time::time() < end - 1e-5f)
            mEngine->StepFrame();
    }
    /// Runs frames until pDone holds or pSeconds of game time have passed; true when it held.
    bool RunUntil(const std::function<bool()>& pDone, float pSeconds) {
        const float end = rk::Time::time() + pSeconds;
        while (rk::Time::time() < end) {
            mEngine->StepFrame();
            if (pDone()) return true;
        }
        return false;
    }

    static rk::Rigidbody* Part(Enemy* pEnemy, const std::string& pName) {
        for (rk::Rigidbody* body : pEnemy->DollBodies())
            if (body != nullptr && body->gameObject()->name() == pName) return body;
        return nullptr;
    }

    std::unique_ptr<rk::Engine> mEngine;
    rk::GameObject* mFloor = nullptr;
};

} // namespace lptest
