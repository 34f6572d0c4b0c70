/*
 * Supplies a table of native-layer operations, each paired with the SDK call it must turn into. A
 * test can hand Run a Native object and compare what the SDK double recorded with Call; JavaMethod
 * and FailedResult serve a run in which the Java method throws. The rows pin what the Java side
 * sees: its method name, the Java type of each argument, and enums already turned into numbers.
 */
#pragma once

#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"
#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

using namespace Zorbel;

using Native = ZRBNativeInterfaceAndroid;

// Results are held as text so that one table can cover operations that return strings, integers,
// booleans or nothing.
struct CallCase {
    // Tells apart rows that reach the same Java method. For onEvent the number counts the
    // arguments, so onEvent 3 takes an event, a key and a value.
    const char* Name;
    std::function<std::string(Native&)> Run; // the operation's result as text ("" for void)
    // Written as the method name with each argument's Java type before its value. The type counts
    // as much as the value: shake(1) must arrive as shake(long 40), and an int 40 would not match.
    std::string Call;                        // what the double saw
    // May differ from the native operation's name: RemoveNativeAd goes to hideNative, ShareTxt to
    // localShareTxt, and toast to dialogTips.
    const char* JavaMethod;                  // for the failure run
    // An exception does not bring back the default the caller passed: GetConfigInt with default 5
    // must give 0, and GetConfigBool with default true must give false.
    std::string FailedResult;                // the result text after a Java exception
};

// Spells a bool the way the FailedResult column does; std::to_string would give 0, which does not
// match false.
inline std::string B(bool pValue) {
    return pValue ? "true" : "false";
}

/// Every operation of the native layer that makes one SDK call, with what the double records for it.
inline const std::vector<CallCase>& Cases() {
    // Built on the first call and kept for the rest of the program. Void operations use the comma
    // operator: the call runs first, then an empty string is made as the result. Rows that look
    // alike differ in a converted argument: the top banner is sent as 1 and the bottom one as 2, a
    // reward count left out is sent as -1, and shake(0, 0.5f) and shake(2, 2.0f) arrive as 5 and
    // 140, which fits bases of 10 and 70 times the factor.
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
             // The keys are given in reverse, yet the expected text lists k1 first. A Java HashMap
             // promises no order, so the record has to be sorted for this row to match each time.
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
             // The proxy is recorded by its Java interface, not by the C++ class behind it. The
             // banner, interstitial and video rows share IZRBAdCallback, so there only the
             // setter's name shows which kind of ad the proxy was registered for.
             return n.SetBannerAdCallback(std::make_shared<AndroidBannerADZRBAdCallback>()), std::string();
         },
         "setBannerAdCallback(IZRBAdCallback proxy)", "setBannerAdCallback", ""},
        {"setInterstitalAdCallback",
         [](Native& n) {
             // The setter is spelled setInterstitalAdCallback on the Java side too. JNI finds
             // methods by name, so changing the spelling on one side only would break the lookup.
             return n.setInterstitalAdCallback(std::make_shared<AndroidInterADZRBAdCallback>()),
                    std::string();
         },
         "setInterstitalAdCallback(IZRBAdCallback proxy)", "setInterstitalAdCallback", ""},
        {"SetRewardAdCallback",
         [](Native& n) {
             // Reward ads are registered through a separate interface, IZRBRewardADCallback, so a
             // proxy of the plain ad interface would not match this row.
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
             // Naming the map type says plainly which onEvent overload is meant. The entries are
             // again out of order, and the expected text has a before b.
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
             // The Java method is called getUserSource, but the answer comes later through the
             // proxy, so there is no result to return here.
             return n.SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllback>()), std::string();
         },
         "getUserSource(UserSourceCallback proxy)", "getUserSource", ""},
        {"SetUserSourceCallback with campaign",
         [](Native& n) {
             // Shares its C++ name and its Java name with the row above. The callback's class
             // picks the overload, and the recorded interface, UserSourceCallbackWithType, shows
             // that the right one was reached.
             return n.SetUserSourceCallback(
                        std::make_shared<AndroidZRBUserSourceCalllbackWithCampaignName>()),
                    std::string();
         },
         "getUserSource(UserSourceCallbackWithType proxy)", "getUserSource", ""},
        {"SetFunctionSwitchCalllback two keys",
         [](Native& n) {
             // The keys travel as one string of their names joined by @, in the order given:
             // Function_IA, then Function_IP.
             return n.SetFunctionSwitchCalllback({FunctionType::Function_IA, FunctionType::Function_IP},
                                                 std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "Function_IA@Function_IP", GameFunctionSwitchCallback proxy))",
         "setGameSwitchListener", ""},
        {"SetFunctionSwitchCalllback one key",
         [](Native& n) {
             // One key is sent bare, with no separator before or after it.
             return n.SetFunctionSwitchCalllback({FunctionType::Function_IA},
                                                 std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "Function_IA", GameFunctionSwitchCallback proxy))",
         "setGameSwitchListener", ""},
        {"SetFunctionSwitchCalllback no key",
         [](Native& n) {
             // An empty list still makes the call instead of being skipped, so the proxy is
             // registered all the same.
             return n.SetFunctionSwitchCalllback({}, std::make_shared<AndroidFunctionSwitchCalllback>()),
                    std::string();
         },
         R"(setGameSwitchListener(String "", GameFunctionSwitchCallback proxy))", "setGameSwitchListener",
         ""},
    };
    // The reference stays valid until the program ends, and const keeps one test from changing the
    // rows for another.
    return sCases;
}

} // namespace test
