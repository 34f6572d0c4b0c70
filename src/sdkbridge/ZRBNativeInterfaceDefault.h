/*
 * Answers the whole native interface without doing any work, so the game can run where no SDK
 * exists. ZRBNativeInterface::Instance falls back to an object of this kind when no other was
 * installed. Init runs its callback before it returns, while the listeners and ad handlers passed
 * in are dropped, so no later answer comes from this layer. The class adds no state of its own, so
 * its calls may come in any order.
 */
#pragma once

#include "sdkbridge/ZRBNativeInterface.h"

namespace Zorbel {

/// The native layer of targets without the publisher's SDK: init reports done at once, nothing is ever
/// ready, configuration getters answer their defaults (flags: false), everything else does nothing.
class ZRBNativeInterfaceDefault : public ZRBNativeInterface {
public:
    /// Runs pInitCallback at once; the registry is not written.
    void Init(ZRBAction pInitCallback) override;
    /// Does nothing; the registry is not written.
    void SetGameFocusListener(ZRBBoolAction pListener) override;
    /// Does nothing; the registry is not written.
    void SetRewardClickListener(ZRBAction pListener) override;
    /// The empty text.
    std::string GetChannel() override;
    void PurchasedRemoveAds() override {}
    // The base Init reports the version through this call; the Init override here does not, so the
    // version is only readable from EngineSDKVersion.
    void SetEngineSDKVersion(const std::string&) override {}
    void RemoveNativeAd() override {}
    bool IsReadyNativeAd() override { return false; }
    // The overrides declare no default arguments: a call through ZRBNativeInterface takes the
    // defaults declared there, a call on this type must pass every argument.
    void ShowNativeAd(rk::RectTransform*, rk::Camera*, const std::string&) override {}
    void showBannerAd(ZRBBannerAlign) override {}
    void hideBannerAd() override {}
    void showInterstitialAd() override {}
    // No ad appears and no closed, reward or failure answer follows from here; HasNativeSDK lets a
    // caller find that out before it starts to wait.
    void showInterstitialAd(const std::string&, IVADType) override {}
    void showRewardAd(const std::string&, int) override {}
    void SetShowSDKToast(bool) override {}
    void showRewardAd(const std::string&, int, const std::map<std::string, std::string>&) override {}
    void showVideoAd(const std::string&, int) override {}
    // A constant false keeps callers that ask first from requesting an ad that cannot appear.
    bool isBannerAdReady() override { return false; }
    bool isInterstitialAdReady() override { return false; }
    bool isRewardAdReady() override { return false; }
    bool isVideoAdReady() override { return false; }
    // The shared_ptr is taken by value and released on return, so this layer never keeps a handler
    // alive.
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADZRBAdCallback>) override {}
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback>) override {}
    void SetRewardAdCallback(std::shared_ptr<AndroidRewardADZRBAdCallback>) override {}
    void setVideoAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback>) override {}
    void loadInterstitialAD() override {}
    void loadRewardAD() override {}
    void loadVideoAD() override {}
    // Events are discarded, not queued; installing another layer later does not bring them back.
    void onEvent(const std::string&) override {}
    void onEvent(const std::string&, const std::string&, const std::string&) override {}
    void onEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                 const std::string&) override {}
    void onEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void LevelStart(const std::string&) override {}
    void LevelEnd(const std::string&, StageResult) override {}
    void LogTrackingEvent(TrackingEventType) override {}
    /// pDefault.
    int GetConfigInt(const std::string&, int pDefault) override { return pDefault; }
    /// pDefault.
    std::string GetConfigString(const std::string&, const std::string& pDefault) override { return pDefault; }
    /// False, whatever the default.
    bool GetConfigBool(const std::string&, bool) override { return false; }
    void Review() override {}
    void OpenPrivacyURL() override {}
    void OpenUserTermURL() override {}
    void OpenPolicyPop() override {}
    void OpenMoreGame() override {}
    // Nothing is sent, so ShakeValue is not needed here and the arguments are not looked at.
    void shake(int, float) override {}
    void cancelShake() override {}
    void dialogTips(const std::string&, const std::string&) override {}
    void openUrlBrowser(const std::string&) override {}
    void openWebUrl(const std::string&) override {}
    void toast(const std::string&) override {}
    void pushMsg() override {}
    void SetLogEnable(bool) override {}
    void ShareTxt(const std::string&) override {}
    void RegistAPNS() override {}
    void RegistNotification(const std::string&, const std::string&, const std::string&, int,
                            const std::string&, const std::string&) override {}
    void RemoveAllNotifications() override {}
    void RemoveNotification(const std::string&) override {}
    void SetSDKCommonCallback(std::shared_ptr<AndroidZRBCommonCalllback>) override {}
    void SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllback>) override {}
    void SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName>) override {}
    // The keys are neither joined nor queried, and the handler is released without hearing about
    // any of them.
    void SetFunctionSwitchCalllback(const std::vector<FunctionType>&,
                                    std::shared_ptr<AndroidFunctionSwitchCalllback>) override {}

    /// False: no advertisement can ever be shown here.
    bool HasNativeSDK() const override { return false; }
};

} // namespace Zorbel
