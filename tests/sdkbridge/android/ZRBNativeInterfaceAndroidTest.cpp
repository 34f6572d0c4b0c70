/*
 * Runs the operations of the Android native layer against the recording double and checks the
 * exact Java calls, the values that come back and the behaviour on failure. The shared case list
 * gives each operation with its expected call and its result on failure; Init and the native ad
 * rectangle have tests of their own. The double is prepared first (answers, ready flags, failures
 * to come), then the operation runs, then calls and log lines are read. Failures are seen as one
 * error line and an empty value, not as exceptions.
 */
#include "NativeCallCases.h"
#include "SdkDoubleFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"

#include <map>

using namespace Zorbel;

using test::Cases;
using test::Native;

class NativeAndroidCalls : public test::SdkDoubleFixture {};

TEST_F(NativeAndroidCalls, EveryOperationMakesItsJavaCallWithTypesAndValues) {
    for (const auto& c : Cases()) {
        c.Run(*mNative);
        // Comparing with a one-element vector also catches an operation that makes no call or more
        // than one.
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.Call}) << c.Name;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NativeAndroidCalls, AnswersComeBackUnchanged) {
    ASSERT_TRUE(mDouble.CallStatic("setChannel", "HW007"));
    ASSERT_TRUE(mDouble.CallStatic("setConfig", "lives", "4"));
    ASSERT_TRUE(mDouble.CallStatic("setConfig", "title", "中文 ✓"));
    ASSERT_TRUE(mDouble.CallStatic("setConfig", "flag", "true"));
    ASSERT_TRUE(mDouble.CallStatic("setReady", "isRewardAdReady", true));
    EXPECT_EQ(mNative->GetChannel(), "HW007");
    EXPECT_EQ(mNative->GetConfigInt("lives", 1), 4);
    // A key the double does not know gives back the caller's default, here 9. This differs from a
    // failed call, which gives 0 whatever the default is.
    EXPECT_EQ(mNative->GetConfigInt("absent", 9), 9);
    EXPECT_EQ(mNative->GetConfigString("title", ""), "中文 ✓");
    EXPECT_TRUE(mNative->GetConfigBool("flag", false));
    EXPECT_FALSE(mNative->GetConfigBool("absent", false));
    EXPECT_TRUE(mNative->isRewardAdReady());
    EXPECT_FALSE(mNative->isInterstitialAdReady());
    // The three config reads log their key and default first.
    EXPECT_TRUE(mLog->Contains("int _key : lives , _default : 1"));
    EXPECT_TRUE(mLog->Contains("string _key : title , _default : "));
    EXPECT_TRUE(mLog->Contains("bool _key : flag , _default : False"));
}

TEST_F(NativeAndroidCalls, AJavaExceptionInAnyCallGivesAnErrorLineAndTheEmptyValue) {
    // The double now has an answer for the channel and for the key "absent", so an empty result
    // for them comes from the failure and not from missing data.
    ASSERT_TRUE(mDouble.CallStatic("setChannel", "HW007"));
    ASSERT_TRUE(mDouble.CallStatic("setConfig", "absent", "1"));
    for (const auto& c : Cases()) {
        // Cleared per case, because the error count below must cover this operation alone.
        mLog->Clear();
        FailNext(c.JavaMethod);
        EXPECT_EQ(c.Run(*mNative), c.FailedResult) << c.Name;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.Name;
        EXPECT_NE(errors[0].find(c.JavaMethod), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("requested failure of"), std::string::npos) << errors[0];
        // The next call goes through.
        c.Run(*mNative);
        // The capture still holds the first error, so a count of 1 means the second run added
        // none.
        EXPECT_EQ(Errors().size(), 1u) << c.Name;
        TakeCalls();
    }
}

TEST_F(NativeAndroidCalls, InitRegistersTheProxiesInOrderWithItsLogMarks) {
    mNative->Init([] {});
    // The order is part of the check: the four callbacks are registered before init is called.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               R"(setEngineSDKVersion(String "EngineSDK", String "2.2.7"))",
                               "setBannerAdCallback(IZRBAdCallback proxy)",
                               "setInterstitalAdCallback(IZRBAdCallback proxy)",
                               "setRewardAdCallback(IZRBRewardADCallback proxy)",
                               "setZrbCallback(ZRBCalllback proxy)",
                               "init(IZRBProxyCallback proxy)",
                           }));
    std::vector<std::string> marks;
    for (const auto& line : mLog->Texts(rk::LogLevel::Info)) {
        // rfind with start position 0 is a test for the prefix, which skips other info lines.
        if (line.rfind("init -----", 0) == 0) marks.push_back(line);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"init ----- 00", "init ----- 01", "init ----- 01 ------- a",
                                               "init ----- 01 ------- b", "init ----- 01 ------- c",
                                               "init ----- 01 ------- d", "init ----- 02"}));
    // The function given to Init is kept in the callback registry until Java reports back; nothing
    // has fired here.
    EXPECT_TRUE(ZRBSDKCallback::mInitCallback.IsSet());
}

TEST_F(NativeAndroidCalls, AFailingInitStepDoesNotStopTheLaterOnes) {
    FailNext("setInterstitalAdCallback");
    FailNext("setEngineSDKVersion");
    mNative->Init();
    // The double records a call even when it then throws, so all six appear although two of them
    // failed.
    EXPECT_EQ(TakeCalls().size(), 6u);
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_TRUE(mLog->Contains("init ----- 02"));
}

TEST_F(NativeAndroidCalls, RegistApnsMakesNoJavaCall) {
    mNative->RegistAPNS();
    EXPECT_TRUE(TakeCalls().empty());
}

// Construction with an unknown package does not throw: it keeps the error text and a null entry
// object, and later calls must cope with that.
TEST_F(NativeAndroidCalls, AMissingEntryObjectFailsEveryCallInTheGuardedWay) {
    ZRBNativeInterfaceAndroid missing("com.roomkick.nosuchsdk");
    EXPECT_NE(missing.ConstructionError().find("not found"), std::string::npos);
    EXPECT_TRUE(missing.jo().IsNull());
    // Removes what construction logged, so that the count below covers just the three calls.
    mLog->Clear();
    EXPECT_EQ(missing.GetConfigInt("k", 3), 0);
    EXPECT_EQ(missing.GetChannel(), "");
    missing.Init();
    // One line each for the three calls is the minimum; Init has several steps and may log more.
    EXPECT_GE(Errors().size(), 3u);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(NativeAndroidCalls, NativeAdRectangleIsSentInScreenPixelsFromTheTopEdge) {
    // A 400 x 200 rectangle whose top-left corner is at (100, 900) and bottom-right at (500, 700).
    auto object = rk::GameObject::CreateDetached("NativeAdArea");
    rk::RectTransform* rect = rk::RectTransform::Of(object.get());
    // With the pivot at the lower left corner, the position is that corner: x runs from 100 to 500
    // and y from 700 to 900.
    rect->SetPivot({0.f, 0.f});
    rect->SetSizeDelta({400.f, 200.f});
    object->transform()->SetPosition({100.f, 700.f, 0.f});
    rk::Device::SetScreenSize({1080, 1920});
    // A camera-drawn interface goes through the camera's projection; here one that doubles every point.
    static int sCameraStandIn = 0;
    // The address serves as an identity to compare; the pointer is not dereferenced here.
    auto* camera = reinterpret_cast<rk::Camera*>(&sCameraStandIn);
    // The expectation inside also shows that the converter is left out when the camera is null, as
    // it would fail for that case.
    ZRBNativeInterfaceAndroid::SetScreenPointConverter([camera](rk::Camera* pCam, const glm::vec3& pWorld) {
        EXPECT_EQ(pCam, camera);
        return glm::vec2(pWorld.x, pWorld.y) * 2.f;
    });
    struct Case {
        rk::Camera* Cam;
        const char* Call;
    };
    // Java counts y from the top, so the top edge is flipped with the screen height: 1920 - 900 =
    // 1020. Through the camera the corners double to (200, 1800) and (1000, 1400), which gives y =
    // 1920 - 1800 = 120 and a size of 800 x 400.
    const Case cases[] = {
        {nullptr,
         R"(showNative(String "Native_Stage_Fail", float 100.0, float 1020.0, float 400.0, float 200.0))"},
        {camera,
         R"(showNative(String "Native_Stage_Fail", float 200.0, float 120.0, float 800.0, float 400.0))"},
    };
    for (const Case& c : cases) {
        mNative->ShowNativeAd(rect, c.Cam, "Native_Stage_Fail");
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.Call});
    }
    // Converter and screen size are shared by the whole process, so both are put back for the
    // tests that follow.
    ZRBNativeInterfaceAndroid::SetScreenPointConverter(nullptr);
    rk::Device::ResetForTests();
    EXPECT_TRUE(Errors().empty());
}
