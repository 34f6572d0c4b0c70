#pragma once

#include "sdkbridge/FunctionType.h"
#include "sdkbridge/IVADType.h"
#include "sdkbridge/StageResult.h"
#include "sdkbridge/TrackingEventType.h"
#include "sdkbridge/ZRBBannerAlign.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rk {
class RectTransform;
class Camera;
} // namespace rk

namespace Zorbel {

class AndroidBannerADZRBAdCallback;
class AndroidInterADZRBAdCallback;
class AndroidRewardADZRBAdCallback;
class AndroidZRBCommonCalllback;
class AndroidZRBUserSourceCalllback;
class AndroidZRBUserSourceCalllbackWithCampaignName;
class AndroidFunctionSwitchCalllback;

/// The lowest layer of the bridge: one operation per method of the publisher's native SDK, in the
/// SDK's own vocabulary (plain texts, numbers, callback handlers). One implementation object per
/// process; the build picks the platform's implementation, and a desktop run may install another one
/// (the JNI bridge when an SDK class path is given) before the first request.
///
/// Implementations never fail towards their callers: a failing call logs an error and yields false, 0
/// or the empty text. Main thread only. Handlers passed in are shared with the implementation, which
/// keeps them for as long as the SDK may call them.
class ZRBNativeInterface {
public:
    /// The bridge version reported to the SDK during Init.
    static constexpr const char* ENGINE_SDK_VERSION = "2.2.7";

    /// The implementation object, created on first use.
    static ZRBNativeInterface& Instance();
    /// Installs the implementation used from now on (null: back to the build's own on next use).
    static void SetInstance(std::unique_ptr<ZRBNativeInterface> pInstance);

    virtual ~ZRBNativeInterface() = default;

    /// The bridge version, set when the object is created.
    std::string EngineSDKVersion = ENGINE_SDK_VERSION;

    // --- The SDK's operations, in slot order. ---

    /// Stores pInitCallback for the init result, then reports EngineSDKVersion.
    virtual void Init(ZRBAction pInitCallback = nullptr);
    /// Stores the focus listener.
    virtual void SetGameFocusListener(ZRBBoolAction pListener);
    /// Stores the reward-click listener.
    virtual void SetRewardClickListener(ZRBAction pListener);
    /// The distribution channel's text ("GooglePlay", "default", …).
    virtual std::string GetChannel() = 0;
    virtual void PurchasedRemoveAds() = 0;
    virtual void SetEngineSDKVersion(const std::string& pVersion) = 0;
    virtual void RemoveNativeAd() = 0;
    virtual bool IsReadyNativeAd() = 0;
    /// Shows a native ad over the interface rectangle pRect as drawn by pCam (null: a screen overlay).
    virtual void ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam = nullptr,
                              const std::string& pAdPos = "") = 0;
    virtual void showBannerAd(ZRBBannerAlign pAlign) = 0;
    virtual void hideBannerAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void showInterstitialAd(const std::string& pAdPos, IVADType pType = IVADType::IV1) = 0;
    /// pItemCount -1 gives no count.
    virtual void showRewardAd(const std::string& pAdPos, int pItemCount = -1) = 0;
    virtual void SetShowSDKToast(bool pShow) = 0;
    virtual void showRewardAd(const std::string& pAdPos, int pItemCount,
                              const std::map<std::string, std::string>& pExtraEvent) = 0;
    virtual void showVideoAd(const std::string& pAdPos, int pItemCount = -1) = 0;
    virtual bool isBannerAdReady() = 0;
    virtual bool isInterstitialAdReady() = 0;
    virtual bool isRewardAdReady() = 0;
    virtual bool isVideoAdReady() = 0;
    virtual void SetBannerAdCallback(std::shared_ptr<AndroidBannerADZRBAdCallback> pCallback) = 0;
    virtual void setInterstitalAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) = 0;
    virtual void SetRewardAdCallback(std::shared_ptr<AndroidRewardADZRBAdCallback> pCallback) = 0;
    virtual void setVideoAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) = 0;
    virtual void loadInterstitialAD() = 0;
    virtual void loadRewardAD() = 0;
    virtual void loadVideoAD() = 0;
    virtual void onEvent(const std::string& pEventName) = 0;
    virtual void onEvent(const std::string& pEventName, const std::string& pKey01,
                         const std::string& pValue01) = 0;
    virtual void onEvent(const std::string& pEventName, const std::string& pKey01,
                         const std::string& pValue01, const std::string& pKey02,
                         const std::string& pValue02) = 0;
    virtual void onEvent(const std::string& pEventName,
                         const std::map<std::string, std::string>& pEventDic) = 0;
    virtual void LevelStart(const std::string& pLevelId) = 0;
    virtual void LevelEnd(const std::string& pLevelId, StageResult pResult) = 0;
    virtual void LogTrackingEvent(TrackingEventType pType) = 0;
    /// The remote integer, or pDefault when the SDK holds none.
    virtual int GetConfigInt(const std::string& pKey, int pDefault) = 0;
    /// The remote text, or pDefault when the SDK holds none.
    virtual std::string GetConfigString(const std::string& pKey, const std::string& pDefault) = 0;
    /// The remote flag, or pDefault when the SDK holds none.
    virtual bool GetConfigBool(const std::string& pKey, bool pDefault) = 0;
    virtual void Review() = 0;
    virtual void OpenPrivacyURL() = 0;
    virtual void OpenUserTermURL() = 0;
    virtual void OpenPolicyPop() = 0;
    virtual void OpenMoreGame() = 0;
    virtual void shake(int pShakeType, float pIntensity = 1.0f) = 0;
    virtual void cancelShake() = 0;
    virtual void dialogTips(const std::string& pTitleStr, const std::string& pContentStr) = 0;
    virtual void openUrlBrowser(const std::string& pUrl) = 0;
    virtual void openWebUrl(const std::string& pUrl) = 0;
    virtual void toast(const std::string& pText) = 0;
    virtual void pushMsg() = 0;
    virtual void SetLogEnable(bool pEnable) = 0;
    virtual void ShareTxt(const std::string& pText) = 0;
    virtual void RegistAPNS() = 0;
    virtual void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                    const std::string& pFireDate, int pBadge, const std::string& pTitle,
                                    const std::string& pSubTitle) = 0;
    virtual void RemoveAllNotifications() = 0;
    virtual void RemoveNotification(const std::string& pNotiId) = 0;
    virtual void SetSDKCommonCallback(std::shared_ptr<AndroidZRBCommonCalllback> pCallback) = 0;
    virtual void SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllback> pCallback) = 0;
    virtual void
    SetUserSourceCallback(std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) = 0;
    virtual void SetFunctionSwitchCalllback(const std::vector<FunctionType>& pKeys,
                                            std::shared_ptr<AndroidFunctionSwitchCalllback> pCallback) = 0;

    // --- Not SDK operations. ---

    /// True when a real SDK answers (an advertisement can be shown); the default implementation says false.
    virtual bool HasNativeSDK() const { return true; }

    /// A native ad's placement in screen pixels, measured from the top-left corner.
    struct NativeAdRect {
        float X = 0.f;
        float Y = 0.f;
        float Width = 0.f;
        float Height = 0.f;
    };
    /// The placement from the rectangle's top-left and bottom-right corners as screen points (origin at
    /// the bottom-left, pixels) on a screen pScreenHeight pixels high.
    static NativeAdRect NativeAdRectFromScreenCorners(float pTopLeftX, float pTopLeftY, float pBottomRightX,
                                                      float pBottomRightY, float pScreenHeight);
    /// The vibration value sent to the SDK: trunc((type + 1) × intensity × 10) + 20 × type².
    static int64_t ShakeValue(int pShakeType, float pIntensity);
    /// The banner position code sent to the SDK: 1 at the top, 2 anywhere else.
    static int BannerAlignCode(ZRBBannerAlign pAlign);
    /// The names of the requested functions joined with "@", in list order.
    static std::string FunctionSwitchKeys(const std::vector<FunctionType>& pKeys);
};

} // namespace Zorbel
