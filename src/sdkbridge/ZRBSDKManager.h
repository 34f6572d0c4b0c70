#pragma once

#include "sdkbridge/IZRBSDK.h"
#include "sdkbridge/TrackingEventType.h"
#include "sdkbridge/ZRBSingleton.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Zorbel {

/// The one entry through which game code reaches the publisher's SDK: ads, analytics, level reports,
/// remote configuration, the review prompt, vibration, sharing, notifications and toasts. Applies the
/// two ad-suppression flags, keeps the launch, win and review counters in the preference store, and
/// forwards everything else to the SDK core. Main thread only.
class ZRBSDKManager : public ZRBSingleton<ZRBSDKManager> {
public:
    /// Preference keys of the counters.
    static constexpr const char* LOGIN_COUNT_KEY = "mLoginCount";
    static constexpr const char* PASS_COUNT_KEY = "mPassCount";
    static constexpr const char* HAS_POPPED_REVIEW_KEY = "mHasPoppedReview";

    /// All advertising off: interstitial, banner and native requests are dropped and reward requests are
    /// granted at once. Turning it on also reports the purchase and hides the banner.
    bool IsNoAllAD() const { return mIsNoAllAD; }
    void SetIsNoAllAD(bool pValue);
    /// Ads removed: interstitial, banner and native requests are dropped; reward ads still play. Turning it
    /// on also reports the purchase and hides the banner.
    bool IsRemoveAds() const { return mIsRemoveAds; }
    void SetIsRemoveAds(bool pValue);
    /// True when the channel has in-app purchases (AppStore_GB or GooglePlay).
    bool IsIAPEnabled();
    /// True when a real SDK answers; without one no advertisement can be shown, so the app turns
    /// IsNoAllAD on before InitSDK.
    bool HasNativeSDK() const;
    /// True once InitSDK has run in this process.
    bool IsInit() const { return isInit; }

    /// Launches since installation (0 before the first InitSDK).
    int LoginCount() const;
    void SetLoginCount(int pValue);
    /// Won levels reported since installation.
    int PassCount() const;
    void SetPassCount(int pValue);
    /// True once the review prompt was shown.
    bool HasPoppedReview() const;
    void SetHasPoppedReview(bool pValue);

    /// Starts the SDK once per process; pInitCallback runs once, on the main thread, when it answers.
    /// Later calls do nothing (their callback never runs).
    void InitSDK(ZRBAction pInitCallback = nullptr);
    AppChannel GetChannel();
    /// Sets the bridge's log switch and tells the SDK.
    void SetLogEnable(bool pEnable);
    void SetGameFocusListener(ZRBBoolAction pListener);
    void SetRewardClickListener(ZRBAction pListener = nullptr);
    void SetUserSourceListener(ZRBUserSourceAction pListener);
    void SetUserSourceListener(ZRBUserSourceCampaignAction pListener);
    void SetZRBCommonCallback(ZRBCommonAction pListener);
    void SetFunctionSwitchListener(const std::vector<FunctionType>& pKeys, ZRBFunctionSwitchAction pListener);

    /// Dropped while either ad flag is set.
    void ShowBanner(ZRBBannerAlign pAlign);
    void HideBanner();
    /// pCallback runs after the ad closed or failed, or at once while either ad flag is set.
    void ShowInterstitialAd(ZRBIVAdPositionName pPos, ZRBAction pCallback = nullptr,
                            IVADType pType = IVADType::IV1);
    /// pRewardCallback(true) runs at once while IsNoAllAD is set; otherwise the ad is requested.
    void ShowRewardAd(ZRBRVPositionName pPos, ZRBBoolAction pRewardCallback = nullptr,
                      ZRBAction pShowFailedCallback = nullptr, bool pShowSDKToast = false);
    /// Dropped while either ad flag is set.
    void ShowNative(rk::RectTransform* pRect, rk::Camera* pCam = nullptr, const std::string& pAdPos = "");
    void RemoveNative();
    bool IsReadyInterstitialAd();
    bool IsReadyRewardAd();
    bool IsReadyNativeAd();
    void PurchasedRemoveAds();

    void LogEvent(const std::string& pEventSort);
    void LogEvent(const std::string& pEventSort, const std::string& pKey, const std::string& pValue);
    void LogEvent(const std::string& pEventSort, const std::string& pKey01, const std::string& pValue01,
                  const std::string& pKey02, const std::string& pValue02);
    void LogEvent(const std::string& pEventSort, const std::map<std::string, std::string>& pEventDic);
    /// Reports the level as decimal text.
    void LevelStart(int pLevel);
    void LevelStart(const std::string& pLevel);
    /// Reports the level as decimal text; always true.
    bool LevelEnd(int pLevel, StageResult pResult);
    /// A StageSucc also counts a won level; always true.
    bool LevelEnd(const std::string& pLevel, StageResult pResult);
    void LogRewardAdBtnShow(const std::string& pPos);
    /// Does nothing.
    void LogTrackingEvent(TrackingEventType pType);

    /// The remote value of a tuning parameter, or its default. The key is the game's parameter
    /// enumeration (ZRBParamKey); its name, from the ZRBParamKeyName declared beside it, is the key text.
    template <class TKey>
    requires std::is_enum_v<TKey> std::string GetConfigStr(TKey pKey) {
        return GetConfigStr(ZRBParamKeyName(pKey));
    }
    template <class TKey>
    requires std::is_enum_v<TKey>
    int GetConfigInt(TKey pKey) { return GetConfigInt(ZRBParamKeyName(pKey)); }
    template <class TKey>
    requires std::is_enum_v<TKey>
    bool GetConfigBool(TKey pKey) { return GetConfigBool(ZRBParamKeyName(pKey)); }
    /// The remote value under an online-configuration key, or its default.
    std::string GetConfigStr(const std::string& pKey);
    int GetConfigInt(const std::string& pKey);
    bool GetConfigBool(const std::string& pKey);
    /// Shows the store-review prompt once per installation, at the configured level; true when shown.
    bool CheckReviewPop(int pLevel);
    void Review();
    void OpenMoreGame();
    void OpenPolicyPop();
    void OpenUrlByBrowser(const std::string& pUrl);
    void Shake(int pShakeType, float pIntensity = 1.0f);
    void Share(const std::string& pShareText);
    void Toast(const std::string& pText);
    void RegistAPNS();
    void RemoveAllNotifications();
    void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                            const std::string& pFireDate, int pBadge = 1, const std::string& pTitle = "",
                            const std::string& pSubTitle = "");
    void RemoveNotification(const std::string& pNotiId);

    /// The SDK core.
    IZRBSDK& Core() { return *m_sdkInterface; }

protected:
    void OnInstanceCreate() override;

private:
    bool mIsNoAllAD = false;
    bool mIsRemoveAds = false;
    bool isInit = false;
    std::unique_ptr<IZRBSDK> m_sdkInterface;
};

} // namespace Zorbel
