#pragma once

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/fx/FxTypes.h"
#include "platform/physics/PhysicsTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk::test {

/// A fresh headless engine per test (frames of 1/60 s, one physics step each) with the effect types
/// registered for content.
class FxTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    explicit FxTest(uint32_t pSeed = 7) { Restart(pSeed); }
    ~FxTest() override { mEngine.reset(); }

    /// Throws the scene away and starts a new engine with pSeed.
    void Restart(uint32_t pSeed) {
        mEngine.reset();
        EngineOptions options;
        options.Seed = pSeed;
        mEngine = std::make_unique<Engine>(options);
        Time::SetFixedDeltaTime(FRAME);
        RegisterPhysicsTypes();
        RegisterFxTypes();
    }
    void Frames(int pCount) { mEngine->StepFrames(pCount); }

    /// Builds an object tree from template JSON; fails the test on load errors.
    static GameObject* Spawn(const nlohmann::json& pJson) {
        std::vector<std::string> errors;
        auto recipe = Template::Compile(pJson, "test.json", errors);
        EXPECT_NE(recipe, nullptr) << (errors.empty() ? std::string() : errors.front());
        if (recipe == nullptr) return nullptr;
        return Object::Instantiate(recipe);
    }
    /// The load errors of template JSON (empty when it compiles).
    static std::vector<std::string> CompileErrors(const nlohmann::json& pJson) {
        std::vector<std::string> errors;
        auto recipe = Template::Compile(pJson, "test.json", errors);
        if (recipe == nullptr && errors.empty()) errors.push_back("failed without an error");
        return errors;
    }

    /// World positions of an object's children, in child order.
    static std::vector<glm::vec3> ChildPositions(const GameObject* pParent) {
        std::vector<glm::vec3> out;
        for (int i = 0; i < pParent->transform()->childCount(); ++i)
            out.push_back(pParent->transform()->GetChild(i)->position());
        return out;
    }

    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
