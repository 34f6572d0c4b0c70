#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

/// A fresh headless engine (1/60 s frames) and a fresh in-memory preference store per test.
class EngineTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    static constexpr double EPSILON = 1e-4;

    void SetUp() override {
        rk::PlayerPrefs::Use(nullptr);
        mEngine = std::make_unique<rk::Engine>();
    }
    void TearDown() override {
        mEngine.reset();
        rk::SceneManager::SetBuilder(nullptr);
        rk::PlayerPrefs::Close();
    }

    /// Starts over with a fresh engine and store (and whatever the fixture's SetUp builds), for tables
    /// of cases that each need a clean world.
    void Restart() {
        TearDown();
        SetUp();
    }

    rk::Engine& Engine() { return *mEngine; }

    /// Root objects of the active and the persistent scene with this name.
    int CountRootsNamed(const std::string& pName) const {
        int count = 0;
        for (rk::Scene* scene : {mEngine->ActiveScene(), mEngine->PersistentScene()})
            for (rk::GameObject* root : scene->GetRootGameObjects())
                if (root->name() == pName) ++count;
        return count;
    }

    std::unique_ptr<rk::Engine> mEngine;
};

} // namespace test
