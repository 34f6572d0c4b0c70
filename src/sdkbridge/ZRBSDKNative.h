#pragma once

#include "sdkbridge/IZRBSDK.h"
#include "sdkbridge/TrackingEventType.h"
#include "sdkbridge/ZRBBridgeConfig.h"

#include <map>
#include <string>

namespace Zorbel {

/// The SDK core: holds the remote-parameter defaults and turns them into typed defaults, stores the
/// game's callbacks in the registry before each request that answers later, maps the channel text to
/// AppChannel and placements to their names, and logs every analytics, level, configuration and
/// navigation request. Reaches the native layer through ZRBNativeInterface::Instance at each call.
class ZRBSDKNative : public IZRBSDK {
public:
    /// Configuration key to default value; empty until InitSDK fills it.
    std::map<std::string, ZRBParamValue> mDefaultDic;

    /// Copies every remote-parameter default the game handed over (ZRBBridgeConfig) into mDefaultDic.
    void SetOnlineConfigInit();
    /// The default of a key as text ("" for a key without a default); always writes an engine log line.
    std::string GetConfigDefaultValue(const std::string& pKey);
    void SetEngineSDKVersion(const std::string& pVersion);
    void LogTrackingEvent(TrackingEventType pType);

    void InitSDK(ZRBAction pInitCallback = nullptr) override;
    void SetGameFocusListener(ZRBBoolAction pListener) override;
    void SetRewardClickListener(ZRBAction pListener) override;
    AppChannel GetChannel() override;
    void PurchasedRemoveAds() override;
    void RemoveNativeAd() override;
    bool IsReadyNativeAd() override;
    void ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam = nullptr,
                      const std::string& pAdPos = "") override;
    void ShowBanner(ZRBBannerAlign pAlign) override;
    void HideBanner() override;
    void ShowInterstitialAd(ZRBIVAdPositionName pPos, ZRBAction pCallback = nullptr,
                            IVADType pType = IVADType::IV1) override;
    void ShowRewardAd(ZRBRVPositionName pPos, ZRBBoolAction pRewardCallback = nullptr,
                      ZRBAction pShowFailedCallback = nullptr) override;
    void SetShowSDKToast(bool pShow) override;
    bool IsReadyRewardAd() override;
    bool IsReadyInterstitialAd() override;
    void LogEvent(const std::string& pEventSort) override;
    void LogEvent(const std::string& pEventSort, const std::string& pKey, const std::string& pValue) override;
    void LogEvent(const std::string& pEventSort, const std::string& pKey01, const std::string& pValue01,
                  const std::string& pKey02, const std::string& pValue02) override;
    void LogEvent(const std::string& pEventSort,
                  const std::map<std::string, std::string>& pEventDic) override;
    void LevelStart(int pLevel) override;
    void LevelStart(const std::string& pLevel) override;
    bool LevelEnd(int pLevel, StageResult pResult) override;
    bool LevelEnd(const std::string& pLevel, StageResult pResult) override;
    void LogRewardAdBtnShow(const std::string& pPos) override;
    std::string GetConfigStr(const std::string& pKey) override;
    int GetConfigInt(const std::string& pKey) override;
    bool GetConfigBool(const std::string& pKey) override;
    void Review() override;
    void OpenPrivacyURL() override;
    void OpenUserTermURL() override;
    void OpenMoreGame() override;
    void OpenUrlByBrowser(const std::string& pUrl) override;
    void OpenPolicyPop() override;
    void Toast(const std::string& pText) override;
    void Shake(int pShakeType, float pIntensity = 1.0f) override;
    void SetUserSourceListener(ZRBUserSourceAction pListener) override;
    void SetUserSourceListener(ZRBUserSourceCampaignAction pListener) override;
    void SetFunctionSwitchListener(const std::vector<FunctionType>& pKeys,
                                   ZRBFunctionSwitchAction pListener) override;
    void SetZRBCommonCallback(ZRBCommonAction pListener) override;
    void SetLogEnable(bool pEnable) override;
    void ShareTxt(const std::string& pText) override;
    void RegistAPNS() override;
    void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                            const std::string& pFireDate, int pBadge, const std::string& pTitle,
                            const std::string& pSubTitle) override;
    void RemoveAllNotifications() override;
    void RemoveNotification(const std::string& pNotiId) override;

    /// A default text read as a decimal integer (sign and surrounding white space allowed); 0 when it is
    /// empty or not an integer.
    static int ParseDefaultInt(const std::string& pText);
    /// A channel text as AppChannel: "default" is AndroidRoot, otherwise the exact name or the decimal
    /// value of a channel; None for anything else.
    static AppChannel ParseChannel(const std::string& pText);
};

} // namespace Zorbel
