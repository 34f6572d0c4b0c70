#pragma once

#include "platform/java/JavaObject.h"
#include "sdkbridge/ZRBNativeInterface.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace Zorbel {

struct SdkJavaMethod;

/// The native layer over JNI: every operation is one guarded call on the SDK's entry object (the Java
/// class AUOK in the SDK's root package), callbacks are handed over as Java proxies. Runs unchanged on a
/// phone and, on desktop, in the embedded VM when an SDK class path is given.
class ZRBNativeInterfaceAndroid : public ZRBNativeInterface {
public:
    /// The SDK's root Java package this build was configured with.
    static std::string DefaultRootPackage();
    /// Obtains the entry object (AUOK.getInstance()) from pRootPackage (empty: the build's default). A
    /// failure is logged and kept in ConstructionError; every later call then fails in the guarded way.
    explicit ZRBNativeInterfaceAndroid(std::string pRootPackage = {});

    /// The SDK's entry object (null when it could not be obtained); never changes after construction.
    const rk::JavaObject& jo() const { return mJo; }
    /// Why the entry object could not be obtained; empty on success.
    const std::string& ConstructionError() const { return mConstructionError; }
    /// The SDK's root Java package in use.
    const std::string& RootPackage() const { return mRootPackage; }

    /// The real time Init waits for the SDK's init answer before going on as if init failed.
    static constexpr std::chrono::seconds INIT_ANSWER_TIMEOUT{10};
    /// The clock of that wait (tests pass a fake one; null restores the steady clock).
    static void SetInitClock(std::function<std::chrono::steady_clock::time_point()> pClock);

    /// Converts a world point of the interface to a screen point (origin bottom-left, pixels) for a camera;
    /// without one set, points of a camera-drawn interface are taken as screen points (and logged once).
    static void SetScreenPointConverter(std::function<glm::vec2(rk::Camera*, const glm::vec3&)> pConverter);

    void Init(ZRBAction pInitCallback = nullptr) override;
    std::string GetChannel() override;
    void PurchasedRemoveAds() override;
    void SetEngineSDKVersion(const std::string& pVersion) override;
    void RemoveNativeAd() override;
    bool IsReadyNativeAd() override;
    void ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam = nullptr,
                      const std::string& pAdPos = "") override;
    void showBannerAd(ZRBBannerAlign pAlign) override;
    void hideBannerAd() override;
    void showInterstitialAd() override;
    void showInterstitialAd(const std::string& pAdPos, IVADType pType = IVADType::IV1) override;
    void showRewardAd(const std::string& pAdPos, int pItemCount = -1) override;
    void SetShowSDKToast(bool pShow) override;
    void showRewardAd(const std::string& pAdPos, int pItemCount,
                      const std::map<std::string, std::string>& pExtraEvent) override;
    void showVideoAd(const std::string& pAdPos, int pItemCount = -1) override;
    bool isBannerAdReady() override;
    bool isInterstitialAdReady() override;
    bool isRewardAdReady() override;
    bool isVideoAdReady() override;
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADZRBAdCallback> pCallback) override;
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) override;
    void SetRewardAdCallback(std::shared_ptr<AndroidRewardADZRBAdCallback> pCallback) override;
    void setVideoAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) override;
    void loadInterstitialAD() override;
    void loadRewardAD() override;
    void loadVideoAD() override;
    void onEvent(const std::string& pEventName) override;
    void onEvent(const std::string& pEventName, const std::string& pKey01,
                 const std::string& pValue01) override;
    void onEvent(const std::string& pEventName, const std::string& pKey01, const std::string& pValue01,
                 const std::string& pKey02, const std::string& pValue02) override;
    void onEvent(const std::string& pEventName, const std::map<std::string, std::string>& pEventDic) override;
    void LevelStart(const std::string& pLevelId) override;
    void LevelEnd(const std::string& pLevelId, StageResult pResult) override;
    void LogTrackingEvent(TrackingEventType pType) override;
    int GetConfigInt(const std::string& pKey, int pDefault) override;
    std::string GetConfigString(const std::string& pKey, const std::string& pDefault) override;
    bool GetConfigBool(const std::string& pKey, bool pDefault) override;
    void Review() override;
    void OpenPrivacyURL() override;
    void OpenUserTermURL() override;
    void OpenPolicyPop() override;
    void OpenMoreGame() override;
    void shake(int pShakeType, float pIntensity = 1.0f) override;
    void cancelShake() override;
    void dialogTips(const std::string& pTitleStr, const std::string& pContentStr) override;
    void openUrlBrowser(const std::string& pUrl) override;
    void openWebUrl(const std::string& pUrl) override;
    void toast(const std::string& pText) override;
    void pushMsg() override;
    void SetLogEnable(bool pEnable) override;
    void ShareTxt(const std::string& pText) override;
    void RegistAPNS() override;
    void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                            const std::string& pFireDate, int pBadge, const std::string& pTitle,
                            const std::string& pSubTitle) override;
    void RemoveAllNotifications() override;
    void RemoveNotification(const std::string& pNotiId) override;
    void SetSDKCommonCallback(std::shared_ptr<AndroidZRBCommonCalllback> pCallback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllback> pCallback) override;
    void
    SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) override;
    void SetFunctionSwitchCalllback(const std::vector<FunctionType>& pKeys,
                                    std::shared_ptr<AndroidFunctionSwitchCalllback> pCallback) override;

private:
    /// The guarded call of one of the SDK's methods, looked up by exactly its descriptor: a failure writes
    /// an error line and yields the type's empty value.
    template <class R = void, class... A>
    R SDKCall(const SdkJavaMethod& pMethod, const A&... pArgs);
    /// The guarded call of a void method, telling whether it went through.
    template <class... A>
    bool SDKCallSucceeded(const SdkJavaMethod& pMethod, const A&... pArgs);

    std::string mRootPackage;
    rk::JavaObject mJo;
    std::string mConstructionError;
};

} // namespace Zorbel
