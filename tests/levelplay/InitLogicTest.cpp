/*
 * Loads the first build scene on a fresh engine and checks what one frame of it does: multi-touch
 * goes off, the frame rate becomes 60 and "Game" replaces "Init". Further frames then confirm that
 * the switch happened a single time.
 */
#include "levelplay/InitLogic.h"

#include "app/Registration.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(InitLogicTest, StartUpSceneSetsTheDeviceUpAndEntersTheGameOnce) {
    rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
    rk::InstallContentLoaders();
    // The "Game" scene holds the whole game, its screens included.
    RegisterAllTypes();
    rk::PlayerPrefs::Use(nullptr);
    rk::Device::ResetForTests();
    // Both values start opposite to the expected ones (on against off, 30 against 60), so the
    // checks below pass only if start-up changes them.
    rk::Device::SetMultiTouchEnabled(true);
    rk::Device::SetTargetFrameRate(30);
    Zorbel::ZRBNativeInterface::SetInstance(nullptr);
    {
        // The inner scope destroys the engine before the device state and the resource cache are
        // reset below.
        rk::Engine engine;
        // Without an SDK the app switches advertising off before the bridge starts.
        Zorbel::ZRBSDKManager::Instance()->SetIsNoAllAD(true);
        rk::LogCapture log;
        ASSERT_TRUE(engine.LoadSceneImmediate(rk::SceneManager::BuildScenes().front()));
        EXPECT_EQ(rk::SceneManager::GetActiveScene()->name(), "Init");
        engine.StepFrame();
        EXPECT_FALSE(rk::Device::MultiTouchEnabled());
        EXPECT_EQ(rk::Device::TargetFrameRate(), 60);
        EXPECT_EQ(rk::SceneManager::GetActiveScene()->name(), "Game");
        // Ten more frames give a repeated load time to show up in the log count.
        engine.StepFrames(10);
        EXPECT_EQ(log.Count("loading the scene \"Game\""), 1);
        EXPECT_EQ(rk::SceneManager::GetActiveScene()->name(), "Game");
    }
    rk::Device::ResetForTests();
    rk::Resources::ClearCache();
}

} // namespace
