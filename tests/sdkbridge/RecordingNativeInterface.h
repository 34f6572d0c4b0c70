/*
 * Takes the place of the SDK's native layer and writes each call as text, in order, so that tests
 * can compare whole call sequences as strings. Init and the two listener setters also pass their
 * argument on to the base class; the other calls end here. Queries answer from public fields that
 * a test fills in beforehand. Requests that depend on the callback registry also note which slots
 * were filled when they arrived, which lets a test check that registration came before the
 * request.
 */
#pragma once

#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBNativeInterface.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace test {

/// A native layer that records every call as text ("showRewardAd(get_new_shoes, -1)") and answers what
/// the test tells it; it stands where the SDK would. Init keeps the base behaviour (registry, version).
class RecordingNativeInterface : public Zorbel::ZRBNativeInterface {
public:
    // Grows in call order and is not cleared here. The texts are what tests compare against, so a
    // change of format below breaks their expectations.
    std::vector<std::string> Calls;
    std::string ChannelText;
    // Empty means that the caller's default is returned. Being optional, it lets a test answer 0
    // and still differ from no answer; the two fields below do the same for an empty string and
    // for false.
    std::optional<int> IntAnswer;
    std::optional<std::string> StringAnswer;
    std::optional<bool> BoolAnswer;
    // One flag for the native ad query and the four queries that go through Answer, so a test
    // cannot make one kind of ad ready and another not ready at the same time.
    bool Ready = false;

    /// Handlers handed over, as the SDK would keep them.
    std::shared_ptr<Zorbel::AndroidZRBCommonCalllback> Common;
    // The two user source handlers have a field each, filled by the two overloads of
    // SetUserSourceCallback; setting one leaves the other as it was.
    std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllback> UserSource;
    std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllbackWithCampaignName> UserSourceCampaign;
    std::shared_ptr<Zorbel::AndroidFunctionSwitchCalllback> FunctionSwitch;
    /// Which registry slots were already filled when the request arrived.
    std::vector<std::string> SlotsSetAtRequest;

    // Compares the whole text, arguments included: "toast" does not match a recorded "toast(hi)".
    bool Called(const std::string& pCall) const {
        for (const std::string& call : Calls)
            if (call == pCall) return true;
        return false;
    }

    // Recorded before the base runs, so "Init" stands ahead of whatever the base calls on this
    // object in turn.
    void Init(Zorbel::ZRBAction pCallback) override {
        Calls.push_back("Init");
        ZRBNativeInterface::Init(std::move(pCallback));
    }
    void SetGameFocusListener(Zorbel::ZRBBoolAction pListener) override {
        Calls.push_back("SetGameFocusListener");
        ZRBNativeInterface::SetGameFocusListener(std::move(pListener));
    }
    void SetRewardClickListener(Zorbel::ZRBAction pListener) override {
        Calls.push_back("SetRewardClickListener");
        ZRBNativeInterface::SetRewardClickListener(std::move(pListener));
    }
    // Asking for the channel is recorded too, so a test that compares the full list has to expect
    // this entry.
    std::string GetChannel() override {
        Calls.push_back("GetChannel");
        return ChannelText;
    }
    void PurchasedRemoveAds() override { Calls.push_back("PurchasedRemoveAds"); }
    void SetEngineSDKVersion(const std::string& pVersion) override {
        Calls.push_back(fmt::format("SetEngineSDKVersion({})", pVersion));
    }
    void RemoveNativeAd() override { Calls.push_back("RemoveNativeAd"); }
    bool IsReadyNativeAd() override {
        Calls.push_back("IsReadyNativeAd");
        return Ready;
    }
    // The rectangle and the camera are not recorded; a test can check the position name alone.
    void ShowNativeAd(rk::RectTransform*, rk::Camera*, const std::string& pAdPos) override {
        Calls.push_back(fmt::format("ShowNativeAd({})", pAdPos));
    }
    void showBannerAd(Zorbel::ZRBBannerAlign pAlign) override {
        Calls.push_back(fmt::format("showBannerAd({})", Zorbel::EnumName(pAlign)));
    }
    void hideBannerAd() override { Calls.push_back("hideBannerAd"); }
    // Recorded with empty brackets, unlike other calls without arguments such as "hideBannerAd",
    // to match the form of the overload below.
    void showInterstitialAd() override { Calls.push_back("showInterstitialAd()"); }
    void showInterstitialAd(const std::string& pAdPos, Zorbel::IVADType pType) override {
        // Read at the moment of the request: an SDK may answer at once, so the callback has to be
        // in its slot by then.
        if (Zorbel::ZRBSDKCallback::mInterAdCallback.IsSet()) SlotsSetAtRequest.push_back("mInterAdCallback");
        Calls.push_back(fmt::format("showInterstitialAd({}, {})", pAdPos, Zorbel::EnumName(pType)));
    }
    void showRewardAd(const std::string& pAdPos, int pItemCount) override {
        // Adds up to two entries, the reward slot first. A callback registered after the request
        // leaves no entry here.
        if (Zorbel::ZRBSDKCallback::mRewardCallback.IsSet()) SlotsSetAtRequest.push_back("mRewardCallback");
        if (Zorbel::ZRBSDKCallback::mRewardShowFailedCallback.IsSet())
            SlotsSetAtRequest.push_back("mRewardShowFailedCallback");
        Calls.push_back(fmt::format("showRewardAd({}, {})", pAdPos, pItemCount));
    }
    void SetShowSDKToast(bool pShow) override {
        Calls.push_back(fmt::format("SetShowSDKToast({})", Zorbel::ZRBDebugger::BoolText(pShow)));
    }
    // The word "extra" marks this overload. The map's contents are dropped and the registry slots
    // are not noted.
    void showRewardAd(const std::string& pAdPos, int pItemCount,
                      const std::map<std::string, std::string>&) override {
        Calls.push_back(fmt::format("showRewardAd({}, {}, extra)", pAdPos, pItemCount));
    }
    void showVideoAd(const std::string& pAdPos, int pItemCount) override {
        Calls.push_back(fmt::format("showVideoAd({}, {})", pAdPos, pItemCount));
    }
    bool isBannerAdReady() override { return Answer("isBannerAdReady"); }
    bool isInterstitialAdReady() override { return Answer("isInterstitialAdReady"); }
    bool isRewardAdReady() override { return Answer("isRewardAdReady"); }
    bool isVideoAdReady() override { return Answer("isVideoAdReady"); }
    // The handler is not kept, so this object cannot deliver ad answers later. The same holds for
    // the three other ad callback setters below.
    void SetBannerAdCallback(std::shared_ptr<Zorbel::AndroidBannerADZRBAdCallback>) override {
        Calls.push_back("SetBannerAdCallback");
    }
    void setInterstitalAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback>) override {
        Calls.push_back("setInterstitalAdCallback");
    }
    void SetRewardAdCallback(std::shared_ptr<Zorbel::AndroidRewardADZRBAdCallback>) override {
        Calls.push_back("SetRewardAdCallback");
    }
    // Takes the same handler type as the interstitial setter, so the recorded name is what tells
    // the two apart.
    void setVideoAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback>) override {
        Calls.push_back("setVideoAdCallback");
    }
    void loadInterstitialAD() override { Calls.push_back("loadInterstitialAD"); }
    void loadRewardAD() override { Calls.push_back("loadRewardAD"); }
    void loadVideoAD() override { Calls.push_back("loadVideoAD"); }
    void onEvent(const std::string& pName) override { Calls.push_back(fmt::format("onEvent({})", pName)); }
    // Values are not escaped: the value "c, d, e" under key "b" gives the same text as the
    // five-argument overload called with b, c, d and e.
    void onEvent(const std::string& pName, const std::string& pKey, const std::string& pValue) override {
        Calls.push_back(fmt::format("onEvent({}, {}, {})", pName, pKey, pValue));
    }
    void onEvent(const std::string& pName, const std::string& pKey01, const std::string& pValue01,
                 const std::string& pKey02, const std::string& pValue02) override {
        Calls.push_back(
            fmt::format("onEvent({}, {}, {}, {}, {})", pName, pKey01, pValue01, pKey02, pValue02));
    }
    void onEvent(const std::string& pName, const std::map<std::string, std::string>& pDic) override {
        std::string pairs;
        // A std::map is walked in key order, so the text does not depend on the order of
        // insertion. For the name "buy" with b=2 and a=1 it is "onEvent(buy, map a=1 b=2)", and
        // with an empty map "onEvent(buy, map)".
        for (const auto& [key, value] : pDic)
            pairs += fmt::format(" {}={}", key, value);
        Calls.push_back(fmt::format("onEvent({}, map{})", pName, pairs));
    }
    void LevelStart(const std::string& pLevel) override {
        Calls.push_back(fmt::format("LevelStart({})", pLevel));
    }
    void LevelEnd(const std::string& pLevel, Zorbel::StageResult pResult) override {
        Calls.push_back(fmt::format("LevelEnd({}, {})", pLevel, Zorbel::EnumName(pResult)));
    }
    void LogTrackingEvent(Zorbel::TrackingEventType pType) override {
        Calls.push_back(fmt::format("LogTrackingEvent({})", Zorbel::EnumName(pType)));
    }
    // The text holds the default that was asked for, not the answer given. With IntAnswer at 3, a
    // request for key "k" with default 5 records "GetConfigInt(k, 5)" and returns 3. The answer
    // ignores the key, so code that reads two keys gets the same value for both.
    int GetConfigInt(const std::string& pKey, int pDefault) override {
        Calls.push_back(fmt::format("GetConfigInt({}, {})", pKey, pDefault));
        return IntAnswer.value_or(pDefault);
    }
    std::string GetConfigString(const std::string& pKey, const std::string& pDefault) override {
        Calls.push_back(fmt::format("GetConfigString({}, {})", pKey, pDefault));
        return StringAnswer.value_or(pDefault);
    }
    bool GetConfigBool(const std::string& pKey, bool pDefault) override {
        Calls.push_back(fmt::format("GetConfigBool({}, {})", pKey, Zorbel::ZRBDebugger::BoolText(pDefault)));
        return BoolAnswer.value_or(pDefault);
    }
    void Review() override { Calls.push_back("Review"); }
    void OpenPrivacyURL() override { Calls.push_back("OpenPrivacyURL"); }
    void OpenUserTermURL() override { Calls.push_back("OpenUserTermURL"); }
    void OpenPolicyPop() override { Calls.push_back("OpenPolicyPop"); }
    void OpenMoreGame() override { Calls.push_back("OpenMoreGame"); }
    // Notes the arguments as they came. A whole intensity prints without decimals, so 1.f appears
    // as "1" and 0.5f as "0.5".
    void shake(int pType, float pIntensity) override {
        Calls.push_back(fmt::format("shake({}, {})", pType, pIntensity));
    }
    void cancelShake() override { Calls.push_back("cancelShake"); }
    void dialogTips(const std::string& pTitle, const std::string& pContent) override {
        Calls.push_back(fmt::format("dialogTips({}, {})", pTitle, pContent));
    }
    void openUrlBrowser(const std::string& pUrl) override {
        Calls.push_back(fmt::format("openUrlBrowser({})", pUrl));
    }
    void openWebUrl(const std::string& pUrl) override {
        Calls.push_back(fmt::format("openWebUrl({})", pUrl));
    }
    void toast(const std::string& pText) override { Calls.push_back(fmt::format("toast({})", pText)); }
    void pushMsg() override { Calls.push_back("pushMsg"); }
    void SetLogEnable(bool pEnable) override {
        Calls.push_back(fmt::format("SetLogEnable({})", Zorbel::ZRBDebugger::BoolText(pEnable)));
    }
    void ShareTxt(const std::string& pText) override { Calls.push_back(fmt::format("ShareTxt({})", pText)); }
    void RegistAPNS() override { Calls.push_back("RegistAPNS"); }
    // Written in parameter order, with the badge number fourth, before the title.
    void RegistNotification(const std::string& pId, const std::string& pBody, const std::string& pDate,
                            int pBadge, const std::string& pTitle, const std::string& pSub) override {
        Calls.push_back(fmt::format("RegistNotification({}, {}, {}, {}, {}, {})", pId, pBody, pDate, pBadge,
                                    pTitle, pSub));
    }
    void RemoveAllNotifications() override { Calls.push_back("RemoveAllNotifications"); }
    void RemoveNotification(const std::string& pId) override {
        Calls.push_back(fmt::format("RemoveNotification({})", pId));
    }
    // The slot is looked at on arrival and the handler is then kept in Common, so a test can call
    // it later as the SDK would. A second call replaces the first handler.
    void SetSDKCommonCallback(std::shared_ptr<Zorbel::AndroidZRBCommonCalllback> pCallback) override {
        if (Zorbel::ZRBSDKCallback::mZRBCommonCallback.IsSet())
            SlotsSetAtRequest.push_back("mZRBCommonCallback");
        Common = std::move(pCallback);
        Calls.push_back("SetSDKCommonCallback");
    }
    void SetUserSourceCallback(std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllback> pCallback) override {
        if (Zorbel::ZRBSDKCallback::mZRBUserSourceCallback.IsSet())
            SlotsSetAtRequest.push_back("mZRBUserSourceCallback");
        UserSource = std::move(pCallback);
        Calls.push_back("SetUserSourceCallback");
    }
    // The suffix "(campaign)" keeps this overload apart from the one above, which records the bare
    // name.
    void SetUserSourceCallback(
        std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) override {
        if (Zorbel::ZRBSDKCallback::mZRBUserSourceCallbackWithCampaignName.IsSet())
            SlotsSetAtRequest.push_back("mZRBUserSourceCallbackWithCampaignName");
        UserSourceCampaign = std::move(pCallback);
        Calls.push_back("SetUserSourceCallback(campaign)");
    }
    // The requested keys become part of the recorded text, while the handler itself is kept for
    // the test to call.
    void
    SetFunctionSwitchCalllback(const std::vector<Zorbel::FunctionType>& pKeys,
                               std::shared_ptr<Zorbel::AndroidFunctionSwitchCalllback> pCallback) override {
        if (Zorbel::ZRBSDKCallback::mFunctionSwitchCalllback.IsSet())
            SlotsSetAtRequest.push_back("mFunctionSwitchCalllback");
        FunctionSwitch = std::move(pCallback);
        Calls.push_back(fmt::format("SetFunctionSwitchCalllback({})", FunctionSwitchKeys(pKeys)));
    }

private:
    // Shared by the four ad readiness queries: the query is recorded first, then answered from
    // Ready, so even a query answered with false leaves a trace.
    bool Answer(const char* pName) {
        Calls.push_back(pName);
        return Ready;
    }
};

} // namespace test
