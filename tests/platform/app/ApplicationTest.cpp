/*
 * Checks that a quit request belongs to the engine alive when it is made: it ends playing at once,
 * asking twice changes nothing more, and it is gone once that engine is replaced.
 */
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Application, QuitEndsPlayingForTheRunningEngineOnly) {
    auto engine = std::make_unique<rk::Engine>();
    EXPECT_TRUE(rk::Application::isPlaying());
    EXPECT_FALSE(rk::Application::IsQuitRequested());
    rk::Application::Quit();
    rk::Application::Quit();
    EXPECT_FALSE(rk::Application::isPlaying());
    EXPECT_TRUE(rk::Application::IsQuitRequested());
    // The frame that asked still completes: the loop, not the engine, stops.
    const int64_t before = rk::Time::frameCount();
    engine->StepFrame();
    // Compared with the count taken just before, so the check holds whatever frames ran earlier.
    EXPECT_EQ(rk::Time::frameCount(), before + 1);
    engine.reset();
    EXPECT_FALSE(rk::Application::isPlaying());
    engine = std::make_unique<rk::Engine>();
    EXPECT_TRUE(rk::Application::isPlaying()) << "a new engine starts without the old quit";
}

TEST(Application, QuitWithoutAnEngineIsLoggedAndIgnored) {
    rk::LogCapture log;
    // No engine exists here, so there is nothing to mark and one warning is expected.
    rk::Application::Quit();
    EXPECT_FALSE(rk::Application::IsQuitRequested());
    EXPECT_EQ(log.Texts(rk::LogLevel::Warning).size(), 1u);
}
