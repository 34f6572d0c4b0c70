/*
 * Checks the vibration and share entry points and the component that hides its object depending on
 * the channel. Tests on the fixture reach the recording native layer, which lists the calls and
 * answers with the channel the test chose. One test leaves the fixture out, so that it runs
 * without an engine.
 */
#include "BridgeFixture.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "sdkbridge/NativeTool.h"
#include "sdkbridge/SDKBridgeTypes.h"
#include "sdkbridge/ZRBAndroidCNHide.h"

#include <gtest/gtest.h>

using namespace Zorbel;
using test::BridgeFixture;

TEST_F(BridgeFixture, LightVibrationReachesTheSDK) {
    NativeTool::Shake(1, 1.f);
    EXPECT_EQ(mNative->Calls, std::vector<std::string>{"shake(1, 1)"});
    // The recorder notes the raw arguments, so the conversion to 40 is checked separately.
    EXPECT_EQ(ZRBNativeInterface::ShakeValue(1, 1.f), 40) << "the value the SDK receives";
}

TEST_F(BridgeFixture, ShareOnlyKeepsItsCallback) {
    int calls = 0;
    NativeTool::Share("title", "https://example.com", [&](bool) { ++calls; });
    EXPECT_TRUE(static_cast<bool>(NativeTool::mShareResultDel));
    EXPECT_TRUE(mNative->Calls.empty());
    EXPECT_EQ(calls, 0);
    // The callback sits in a static and refers to the local counter, so it must be cleared before
    // the counter goes out of scope.
    NativeTool::mShareResultDel = nullptr;
}

TEST(NativeToolWithoutEngine, VibrationWithoutAnEngineLogsAndReturns) {
    rk::LogCapture log;
    NativeTool::Shake(1, 1.f);
    EXPECT_EQ(log.Texts(rk::LogLevel::Error).size(), 1u);
}

TEST_F(BridgeFixture, ChannelGatedObjectsShowOnlyOnGooglePlay) {
    struct Case {
        const char* Channel;
        bool Shown;
    };
    const Case cases[] = {{"GooglePlay", true},   {"3", true}, {"GW002", false}, {"default", false},
                          {"AppStore_GB", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Channel);
        // Set before the component is added, because the gate acts during AddComponent: no frame
        // runs before the check.
        mNative->ChannelText = c.Channel;
        rk::GameObject* button = rk::GameObject::Create("GPOnlyButton");
        button->AddComponent<ZRBAndroidCNHide>();
        EXPECT_EQ(button->activeSelf(), c.Shown);
    }
}

TEST_F(BridgeFixture, ContentCanPlaceTheChannelGate) {
    // The lookup by name below depends on this registration.
    RegisterSDKBridgeTypes();
    const rk::ComponentType* type = rk::TypeRegistry::Instance().FindComponent("ZRBAndroidCNHide");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(static_cast<bool>(type->Create));
    mNative->ChannelText = "GW002";
    rk::GameObject* object = rk::GameObject::Create("FromContent");
    object->AddComponent(type->Create());
    EXPECT_FALSE(object->activeSelf());
}
