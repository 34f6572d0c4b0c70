/*
 * Gives each tween test its own engine, stepped by hand, and a known default ease, so that neither
 * running tweens nor a changed default reach the next test.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rk::test {

/// A fresh headless engine (1/60 s frames) per test, with the library's default ease restored.
class TweenFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    TweenFixture() : mEngine(std::make_unique<Engine>()) { Tweens::SetDefaultEase(Ease::OutQuad); }
    // The engine goes first, and the default ease is set again afterwards, which therefore has to
    // work with no engine alive.
    ~TweenFixture() override {
        mEngine.reset();
        Tweens::SetDefaultEase(Ease::OutQuad);
    }

    static Transform* MakeAt(const std::string& pName, const glm::vec3& pPosition = glm::vec3(0.f)) {
        GameObject* go = GameObject::Create(pName);
        go->transform()->SetPosition(pPosition);
        return go->transform();
    }

    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
