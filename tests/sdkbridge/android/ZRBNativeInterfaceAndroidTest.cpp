#include "SdkDoubleFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"

#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"

#include <functional>
#include <map>

using namespace Zorbel;

namespace {

using Native = ZRBNativeInterfaceAndroid;

struct CallCase {
    const char* Name;
    std::function<std::string(Native&)> Run; // the operation's result as text ("" for void)
    std::string Call;                        // what the double saw
    const char* JavaMethod;                  // for the failure run
    std::string FailedResult;                // the result text after a Java exception
};

std::string B(bool pValue) {
    return pValue ? "true" : "false";
}

const std::vector<CallCase>& Cases() {
    static const std::vector<CallCase> sCases = {
        {"GetChannel", [](Native& n) { return n.GetChannel(); }, "getChannel()", "getChannel", ""},
        {"PurchasedRemoveAds", [](Native& n) { return n.PurchasedRemoveAds(), std::string(); },
         "purchasedRemoveAds()", "purchasedRemoveAds", ""},
        {"SetEngineSDKVersion", [](Native& n) { return n.SetEngineSDKVersion("2.2.7"), std::string(); },
         R"(setEngineSDKVersion(String "EngineSDK", String "2.2.7"))", "setEngineSDKVersion", ""},
        {"showBannerAd top",
         [](Native& n) { return n.showBannerAd(ZRBBannerAlign::BannerCenterTopAlign), std::string(); },
         "showBannerAd(int 1)", "showBannerAd", ""},
        {"showBannerAd bottom",
         [](Native& n) { return n.showBannerAd(ZRBBannerAlign::BannerCenterBottomAlign), std::string(); },
         "showBannerAd(int 2)", "showBannerAd", ""},
        {"hideBannerAd", [](Native& n) { return n.hideBannerAd(), std::string(); }, "hideBannerAd()",
         "hideBannerAd", ""},
        {"RemoveNativeAd", [](Native& n) { return n.RemoveNativeAd(), std::string(); }, "hideNative()",
         "hideNative", ""},
        {"showInterstitialAd()", [](Native& n) { return n.showInterstitialAd(), std::string(); },
         "showInterstitialAd()", "showInterstitialAd", ""},
        {"showInterstitialAd(pos, type)",
         [](Native& n) { return n.showInterstitialAd("win", IVADType::IV3), std::string(); },
         R"(showInterstitialAd(String "win", int 2))", "showInterstitialAd", ""},
        {"showRewardAd", [](Native& n) { return n.showRewardAd("revive", 3), std::string(); },
         R"(showRewardAd(String "revive", int 3))", "showRewardAd", ""},
        {"showRewardAd default count", [](Native& n) { return n.showRewardAd("skin"), std::string(); },
         R"(showRewardAd(String "skin", int -1))", "showRewardAd", ""},
        {"showRewardAd extra event",
         [](Native& n) {
             return n.showRewardAd("x", 1, {{"k2", "v2"}, {"k1", "v1"}}), std::string();
         },
         R"(showRewardAd(String "x", int 1, HashMap {k1=v1, k2=v2}))", "showRewardAd", ""},
        {"showVideoAd", [](Native& n) { return n.showVideoAd("video", 2), std::string(); },
         R"(showVideoAd(String "video", int 2))", "showVideoAd", ""},
        {"SetShowSDKToast", [](Native& n) { return n.SetShowSDKToast(true), std::string(); },
         "setShowSDKRewardTips(boolean true)", "setShowSDKRewardTips", ""},
        {"isBannerAdReady", [](Native& n) { return B(n.isBannerAdReady()); }, "isBannerAdReady()",
         "isBannerAdReady", "false"},
        {"isInterstitialAdReady", [](Native& n) { return B(n.isInterstitialAdReady()); },
         "isInterstitialAdReady()", "isInterstitialAdReady", "false"},
        {"isRewardAdReady", [](Native& n) { return B(n.isRewardAdReady()); }, "isRewardAdReady()",
         "isRewardAdReady", "false"},
        {"isVideoAdReady", [](Native& n) { return B(n.isVideoAdReady()); }, "isVideoAdReady()",
         "isVideoAdReady", "false"},
        {"IsReadyNativeAd", [](Native& n) { return B(n.IsReadyNativeAd()); }, "isNativeReady()",
         "isNativeReady", "false"},
        {"SetBannerAdCallback",
         [](Native& n) {
             return n.SetBannerAdCallback(std::make_shared<AndroidBannerADZRBAdCallback>()), std::string();
         },
         "setBannerAdCallback(IZRBAdCallback proxy)", "setBannerAdCallback", ""},
        {"setInterstitalAdCallback",
         [](Native& n) {
             return n.setInterstitalAdCallback(std::make_shared<AndroidInterADZRBAdCallback>()),
                    std::string();
         },
         "setInterstitalAdCallback(IZRBAdCallback proxy)", "setInterstitalAdCallback", ""},
        {"SetRewardAdCallback",
         [](Native& n) {
             return n.SetRewardAdCallback(std::make_shared<AndroidRewardADZRBAdCallback>()), std::string();
         },
         "setRewardAdCallback(IZRBRewardADCallback proxy)", "setRewardAdCallback", ""},
        {"setVideoAdCallback",
         [](Native& n) {
             return n.setVideoAdCallback(std::make_shared<AndroidInterADZRBAdCallback>()), std::string();
         },
         "setVideoAdCallback(IZRBAdCallback proxy)", "setVideoAdCallback", ""},
        {"loadInterstitialAD", [](Native& n) { return n.loadInterstitialAD(), std::string(); },
         "loadInterstitialAD()", "loadInterstitialAD", ""},
        {"loadRewardAD", [](Native& n) { return n.loadRewardAD(), std::string(); }, "loadRewardAD()",
         "loadRewardAD", ""},
        {"loadVideoAD", [](Native& n) { return n.loadVideoAD(), std::string(); }, "loadVideoAD()",
         "loadVideoAD", ""},
        {"onEvent 1", [](Native& n) { return n.onEvent("boot"), std::string(); }, R"(onEvent(String "boot"))",
         "onEvent", ""},
        {"onEvent 3", [](Native& n) { return n.onEvent("e", "k", "v"), std::string(); },
         R"(onEvent(String "e", String "k", String "v"))", "onEvent", ""},
        {"onEvent 5", [](Native& n) { return n.onEvent("e", "k1", "v1", "k2", "v2"), std::string(); },
         R"(onEvent(String "e", String "k1", String "v1", String "k2", String "v2"))", "onEvent", ""},
        {"onEvent map",
         [](Native& n) {
             return n.onEvent("e", std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}}), std::string();
         },
         R"(onEvent(String "e", HashMap {a=1, b=2}))", "onEvent", ""},
        {"LevelStart", [](Native& n) { return n.LevelStart("7"), std::string(); },
         R"(levelStart(String "7"))", "levelStart", ""},
        {"LevelEnd", [](Native& n) { return n.LevelEnd("7", StageResult::StageRetry), std::string(); },
         R"(levelEnd(String "7", int 2))", "levelEnd", ""},
        {"LogTrackingEvent",
         [](Native& n) { return n.LogTrackingEvent(TrackingEventType::FirstOperateGame), std::string(); },
         "LogTrackingEvent(int 2)", "LogTrackingEvent", ""},
        {"GetConfigInt", [](Native& n) { return std::to_string(n.GetConfigInt("absent", 5)); },
         R"(getConfigInt(String "absent", int 5))", "getConfigInt", "0"},
        {"GetConfigString", [](Native& n) { return n.GetConfigString("absent", "dflt"); },
         R"(getConfigString(String "absent", String "dflt"))", "getConfigString", ""},
        {"GetConfigBool", [](Native& n) { return B(n.GetConfigBool("absent", true)); },
         R"(getConfigBool(String "absent", boolean true))", "getConfigBool", "false"},
        {"Review", [](Native& n) { return n.Review(), std::string(); }, "review()", "review", ""},
        {"OpenPrivacyURL", [](Native& n) { return n.OpenPrivacyURL(), std::string(); }, "openPrivacy()",
         "openPrivacy", ""},
        {"OpenUserTermURL", [](Native& n) { return n.OpenUserTermURL(), std::string(); }, "openAgreement()",
         "openAgreement", ""},
        {"OpenPolicyPop", [](Native& n) { return n.OpenPolicyPop(), std::string(); }, "openPrivacyDialog()",
         "openPrivacyDialog", ""},
        {"OpenMoreGame", [](Native& n) { return n.OpenMoreGame(), std::string(); }, "moreGames()",
         "moreGames", ""},
        {"SetLogEnable", [](Native& n) { return n.SetLogEnable(false), std::string(); },
         "setEnableLog(boolean false)", "setEnableLog", ""},
        {"shake light", [](Native& n) { return n.shake(1), std::string(); }, "shake(long 40)", "shake", ""},
        {"shake 0 x 0.5", [](Native& n) { return n.shake(0, 0.5f), std::string(); }, "shake(long 5)", "shake",
         ""},
        {"shake 2 x 2", [](Native& n) { return n.shake(2, 2.0f), std::string(); }, "shake(long 140)", "shake",
         ""},
        {"cancelShake", [](Native& n) { return n.cancelShake(), std::string(); }, "cancelShake()",
         "cancelShake", ""},
        {"dialogTips sends the title only",
         [](Native& n) { return n.dialogTips("Title", "Body"), std::string(); },
         R"(dialogTips(String "Title"))", "dialogTips", ""},
        {"toast", [](Native& n) { return n.toast("Saved"), std::string(); }, R"(dialogTips(String "Saved"))",
         "dialogTips", ""},
        {"openUrlBrowser", [](Native& n) { return n.openUrlBrowser("https://a"), std::string(); },
         R"(openUrlBrowser(String "https://a"))", "openUrlBrowser", ""},
        {"openWebUrl", [](Native& n) { return n.openWebUrl("https://b"), std::string(); },
         R"(openWebUrl(String "https://b"))", "openWebUrl", ""},
        {"pushMsg", [](Native& n) { return n.pushMsg(), std::string(); }, "pushMsg()", "pushMsg", ""},
        {"ShareTxt", [](Native& n) { return n.ShareTxt("share me"), std::string(); },
         R"(localShareTxt(String "share me"))", "localShareTxt", ""},
        {"RegistNotification",
         [](Native& n) { return n.RegistNotification("id", "body", "date", 3, "t", "s"), std::string(); },
         R"(registNotification(String "id", String "body", String "date", int 3, String "t", String "s"))",
         "registNotification", ""},
        {"RemoveNotification", [](Native& n) { return n.RemoveNotification("id"), std::string(); },
         R"(removeNotification(String "id"))", "removeNotification", ""},
        {"RemoveAllNotifications", [](Native& n) { return n.RemoveAllNotifications(), std::string(); },
         "removeAllNotifications()", "removeAllNotifications", ""},
        {"SetSDKCommonCallback",
         [](Native& n) {
             return n.SetSDKCommonCallback(std::make_shared<AndroidZRBCommonCalllback>()), std::string();
         },
         "setZrbCallback(ZRBCalllback proxy)", "setZrbCallback", ""},
        {"SetUserSourceCallback",
         [](Native& n) {
             return n.SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllback>()), std::string();
         },
         "getUserSource(UserSourceCallback proxy)", "getUserSource", ""},
        {"SetUserSourceCallback with campaign",
         [](Native& n) {
             return n.SetUserSourceCallback(
                        std::make_shared<AndroidZRBUserSourceCalllbackWithCampaignName>()),
                    std::string();
         },
         "getUserSource(UserSourceCallbackWithType proxy)", "getUserSource", ""},
        {"SetFunctionSwitchCalllback two keys",
         [](Native& n) {
             return n.SetFunctionSwitchCalllback({FunctionType::Function_IA, FunctionType::Function_IP},
                                                 std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "Function_IA@Function_IP", GameFunctionSwitchCallback proxy))",
         "setGameSwitchListener", ""},
        {"SetFunctionSwitchCalllback one key",
         [](Native& n) {
             return n.SetFunctionSwitchCalllback({FunctionType::Function_IA},
                                                 std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "Function_IA", GameFunctionSwitchCallback proxy))",
         "setGameSwitchListener", ""},
        {"SetFunctionSwitchCalllback no key",
         [](Native& n) {
             return n.SetFunctionSwitchCalllback({}, std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "", GameFunctionSwitchCallback proxy))", "setGameSwitchListener",
         ""},
    };
    return sCases;
}

} // namespace

class NativeAndroidCalls : public test::SdkDoubleFixture {};

TEST_F(NativeAndroidCalls, EveryOperationMakesItsJavaCallWithTypesAndValues) {
    for (const auto& c : Cases()) {
        c.Run(*mNative);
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
    ASSERT_TRUE(mDouble.CallStatic("setChannel", "HW007"));
    ASSERT_TRUE(mDouble.CallStatic("setConfig", "absent", "1"));
    for (const auto& c : Cases()) {
        mLog->Clear();
        FailNext(c.JavaMethod);
        EXPECT_EQ(c.Run(*mNative), c.FailedResult) << c.Name;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.Name;
        EXPECT_NE(errors[0].find(c.JavaMethod), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("requested failure of"), std::string::npos) << errors[0];
        // The next call goes through.
        c.Run(*mNative);
        EXPECT_EQ(Errors().size(), 1u) << c.Name;
        TakeCalls();
    }
}

TEST_F(NativeAndroidCalls, InitRegistersTheProxiesInOrderWithItsLogMarks) {
    mNative->Init([] {});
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
        if (line.rfind("init -----", 0) == 0) marks.push_back(line);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"init ----- 00", "init ----- 01", "init ----- 01 ------- a",
                                               "init ----- 01 ------- b", "init ----- 01 ------- c",
                                               "init ----- 01 ------- d", "init ----- 02"}));
    EXPECT_TRUE(ZRBSDKCallback::mInitCallback.IsSet());
}

TEST_F(NativeAndroidCalls, AFailingInitStepDoesNotStopTheLaterOnes) {
    FailNext("setInterstitalAdCallback");
    FailNext("setEngineSDKVersion");
    mNative->Init();
    EXPECT_EQ(TakeCalls().size(), 6u);
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_TRUE(mLog->Contains("init ----- 02"));
}

TEST_F(NativeAndroidCalls, RegistApnsMakesNoJavaCall) {
    mNative->RegistAPNS();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(NativeAndroidCalls, AMissingEntryObjectFailsEveryCallInTheGuardedWay) {
    ZRBNativeInterfaceAndroid missing("com.roomkick.nosuchsdk");
    EXPECT_NE(missing.ConstructionError().find("not found"), std::string::npos);
    EXPECT_TRUE(missing.jo().IsNull());
    mLog->Clear();
    EXPECT_EQ(missing.GetConfigInt("k", 3), 0);
    EXPECT_EQ(missing.GetChannel(), "");
    missing.Init();
    EXPECT_GE(Errors().size(), 3u);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(NativeAndroidCalls, NativeAdRectangleIsSentInScreenPixelsFromTheTopEdge) {
    // A 400 x 200 rectangle whose top-left corner is at (100, 900) and bottom-right at (500, 700).
    auto object = rk::GameObject::CreateDetached("NativeAdArea");
    rk::RectTransform* rect = rk::RectTransform::Of(object.get());
    rect->SetPivot({0.f, 0.f});
    rect->SetSizeDelta({400.f, 200.f});
    object->transform()->SetPosition({100.f, 700.f, 0.f});
    rk::Device::SetScreenSize({1080, 1920});
    // A camera-drawn interface goes through the camera's projection; here one that doubles every point.
    static int sCameraStandIn = 0;
    auto* camera = reinterpret_cast<rk::Camera*>(&sCameraStandIn);
    ZRBNativeInterfaceAndroid::SetScreenPointConverter([camera](rk::Camera* pCam, const glm::vec3& pWorld) {
        EXPECT_EQ(pCam, camera);
        return glm::vec2(pWorld.x, pWorld.y) * 2.f;
    });
    struct Case {
        rk::Camera* Cam;
        const char* Call;
    };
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
    ZRBNativeInterfaceAndroid::SetScreenPointConverter(nullptr);
    rk::Device::ResetForTests();
    EXPECT_TRUE(Errors().empty());
}
