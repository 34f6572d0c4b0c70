#pragma once

#include "app/Registration.h"
#include "foundation/GameConfig.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

/// A headless engine over the shipped content, with a fresh in-memory preference store per test.
class ProgressionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::InstallContentLoaders();
        // The shipped "Game" scene holds the whole game, its screens included.
        RegisterAllTypes();
        rk::PlayerPrefs::Use(nullptr);
        GameConfig::Reset();
        mEngine = std::make_unique<rk::Engine>();
    }

    void TearDown() override {
        mEngine.reset();
        GameConfig::Reset();
        rk::Resources::ClearCache();
        rk::PlayerPrefs::Use(nullptr);
    }

    std::unique_ptr<rk::Engine> mEngine;
};
