/*
 * Tests the native interface at three levels: the static helpers that turn game values into what
 * the SDK expects, the base class seen through the fixture's recording mNative object, and the
 * default layer that answers when there is no SDK. The base Init keeps its callback in
 * ZRBSDKCallback until an answer comes, whereas the default layer runs it at once and stores no
 * listeners.
 */
#include "BridgeFixture.h"

#include "sdkbridge/ZRBNativeInterfaceDefault.h"

#include <gtest/gtest.h>

using namespace Zorbel;
using test::BridgeFixture;

TEST(ZRBNativeInterfaceHelpers, VibrationValue) {
    struct Case {
        int Type;
        float Intensity;
        int64_t Expected;
    };
    // The fraction is dropped, not rounded. The type 0 rows fit ten times the intensity, so 0.09
    // gives 0.9 and then 0. Type 3 still gives 180 at intensity 0, so the type contributes a part
    // of its own.
    const Case cases[] = {{0, 1.f, 10},  {1, 1.f, 40},   {2, 1.f, 110}, {0, 0.5f, 5},
                          {2, 2.f, 140}, {1, 0.33f, 26}, {3, 0.f, 180}, {0, 0.09f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << ", " << c.Intensity);
        EXPECT_EQ(ZRBNativeInterface::ShakeValue(c.Type, c.Intensity), c.Expected);
    }
}

TEST(ZRBNativeInterfaceHelpers, BannerCodeAndFunctionKeys) {
    EXPECT_EQ(ZRBNativeInterface::BannerAlignCode(ZRBBannerAlign::BannerCenterTopAlign), 1);
    EXPECT_EQ(ZRBNativeInterface::BannerAlignCode(ZRBBannerAlign::BannerCenterBottomAlign), 2);
    // A value that names no alignment gets the same code as the bottom one.
    EXPECT_EQ(ZRBNativeInterface::BannerAlignCode(static_cast<ZRBBannerAlign>(0)), 2);

    struct Case {
        std::vector<FunctionType> Keys;
        const char* Expected;
    };
    // Keys are joined with @ in the order given, without sorting, and no separator is left over
    // for one key or none.
    const Case cases[] = {
        {{FunctionType::Function_IA, FunctionType::Function_IP}, "Function_IA@Function_IP"},
        {{FunctionType::Function_IP, FunctionType::Function_IA}, "Function_IP@Function_IA"},
        {{FunctionType::Function_IA}, "Function_IA"},
        {{}, ""},
        {{FunctionType::Function_wangz, FunctionType::Function_bing, FunctionType::Function_other3},
         "Function_wangz@Function_bing@Function_other3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZRBNativeInterface::FunctionSwitchKeys(c.Keys), c.Expected);
}

TEST(ZRBNativeInterfaceHelpers, NativeAdRectIsMeasuredFromTheTopEdge) {
    // Screen corners count upwards from the bottom, so the top edge lies at 1920 - 900 = 1020. The
    // size is 500 - 100 = 400 by 900 - 700 = 200.
    const auto rect = ZRBNativeInterface::NativeAdRectFromScreenCorners(100, 900, 500, 700, 1920);
    EXPECT_FLOAT_EQ(rect.X, 100);
    EXPECT_FLOAT_EQ(rect.Y, 1020);
    EXPECT_FLOAT_EQ(rect.Width, 400);
    EXPECT_FLOAT_EQ(rect.Height, 200);
    // Corners given the other way round still give a positive size.
    const auto flipped = ZRBNativeInterface::NativeAdRectFromScreenCorners(500, 700, 100, 900, 1920);
    EXPECT_FLOAT_EQ(flipped.Width, 400);
    EXPECT_FLOAT_EQ(flipped.Height, 200);
}

TEST_F(BridgeFixture, BaseInitStoresTheCallbackAndReportsTheVersion) {
    int runs = 0;
    ZRBNativeInterface::Instance().Init([&] { ++runs; });
    // The exact list fixes the order too: the version is reported after the SDK's own init call.
    EXPECT_EQ(mNative->Calls, (std::vector<std::string>{"Init", "SetEngineSDKVersion(2.2.7)"}));
    EXPECT_EQ(runs, 0) << "the callback waits for the SDK's answer";
    EXPECT_TRUE(ZRBSDKCallback::mInitCallback.IsSet());
    EXPECT_EQ(mNative->EngineSDKVersion, "2.2.7");

    ZRBNativeInterface::Instance().SetGameFocusListener([](bool) {});
    ZRBNativeInterface::Instance().SetRewardClickListener([] {});
    EXPECT_TRUE(ZRBSDKCallback::mGameFocusCallback.IsSet());
    EXPECT_TRUE(ZRBSDKCallback::mRewardClickCallback.IsSet());
}

TEST_F(BridgeFixture, TheBuildsOwnLayerOnDesktopIsTheDefaultOne) {
    // Swaps the fixture's recording object for the layer the build itself would choose.
    UseDefaultNative();
    ZRBNativeInterface& native = ZRBNativeInterface::Instance();
    EXPECT_NE(dynamic_cast<ZRBNativeInterfaceDefault*>(&native), nullptr);
    EXPECT_FALSE(native.HasNativeSDK());
    EXPECT_EQ(&native, &ZRBNativeInterface::Instance()) << "one object per process";
}

TEST(ZRBNativeInterfaceDefaultTest, AnswersWithoutAnSDK) {
    // This test does without the fixture, so it empties the static slots itself before checking
    // that they stay empty.
    ZRBSDKCallback::ClearAll();
    ZRBNativeInterfaceDefault native;
    int runs = 0;
    native.Init([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "init reports done at once";
    // A null callback must be accepted, not called.
    native.Init(nullptr);
    EXPECT_FALSE(ZRBSDKCallback::mInitCallback.IsSet());
    native.SetGameFocusListener([](bool) {});
    native.SetRewardClickListener([] {});
    EXPECT_FALSE(ZRBSDKCallback::mGameFocusCallback.IsSet());
    EXPECT_FALSE(ZRBSDKCallback::mRewardClickCallback.IsSet());

    EXPECT_EQ(native.GetChannel(), "");
    EXPECT_FALSE(native.isBannerAdReady());
    EXPECT_FALSE(native.isInterstitialAdReady());
    EXPECT_FALSE(native.isRewardAdReady());
    EXPECT_FALSE(native.isVideoAdReady());
    EXPECT_FALSE(native.IsReadyNativeAd());
    // Without an SDK there is no remote configuration, so numbers and strings come back as the
    // caller's default.
    EXPECT_EQ(native.GetConfigInt("LockEnemy", 7), 7);
    EXPECT_EQ(native.GetConfigString("SkinIDList", "1,2"), "1,2");
    EXPECT_FALSE(native.GetConfigBool("LockEnemy", true)) << "flags read false whatever the default";
    EXPECT_FALSE(native.HasNativeSDK());
}
