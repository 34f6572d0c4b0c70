#pragma once

#include "sdkbridge/AppChannel.h"
#include "sdkbridge/FunctionType.h"
#include "sdkbridge/IVADType.h"
#include "sdkbridge/StageResult.h"
#include "sdkbridge/ZRBBannerAlign.h"
#include "sdkbridge/ZRBIVAdPositionName.h"
#include "sdkbridge/ZRBRVPositionName.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <map>
#include <string>
#include <vector>

namespace rk {
class RectTransform;
class Camera;
} // namespace rk

namespace Zorbel {

/// The SDK core as the facade sees it: game-level vocabulary (enumerated placements, typed
/// configuration getters, level numbers). Main thread only.
class IZRBSDK {
public:
    virtual ~IZRBSDK() = default;

    /// Loads the remote-parameter defaults and starts the native SDK; pInitCallback runs once it answers.
    virtual void InitSDK(ZRBAction pInitCallback = nullptr) = 0;
    virtual void SetGameFocusListener(ZRBBoolAction pListener) = 0;
    virtual void SetRewardClickListener(ZRBAction pListener) = 0;
    /// The parsed distribution channel; None when the SDK names no known channel.
    virtual AppChannel GetChannel() = 0;
    virtual void PurchasedRemoveAds() = 0;
    virtual void RemoveNativeAd() = 0;
    virtual bool IsReadyNativeAd() = 0;
    virtual void ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam = nullptr,
                              const std::string& pAdPos = "") = 0;
    virtual void ShowBanner(ZRBBannerAlign pAlign) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitialAd(ZRBIVAdPositionName pPos, ZRBAction pCallback = nullptr,
                                    IVADType pType = IVADType::IV1) = 0;
    virtual void ShowRewardAd(ZRBRVPositionName pPos, ZRBBoolAction pRewardCallback = nullptr,
                              ZRBAction pShowFailedCallback = nullptr) = 0;
    virtual void SetShowSDKToast(bool pShow) = 0;
    virtual bool IsReadyRewardAd() = 0;
    virtual bool IsReadyInterstitialAd() = 0;
    virtual void LogEvent(const std::string& pEventSort) = 0;
    virtual void LogEvent(const std::string& pEventSort, const std::string& pKey,
                          const std::string& pValue) = 0;
    virtual void LogEvent(const std::string& pEventSort, const std::string& pKey01,
                          const std::string& pValue01, const std::string& pKey02,
                          const std::string& pValue02) = 0;
    /// An event with any number of pairs (an empty table sends none).
    virtual void LogEvent(const std::string& pEventSort,
                          const std::map<std::string, std::string>& pEventDic) = 0;
    virtual void LevelStart(int pLevel) = 0;
    virtual void LevelStart(const std::string& pLevel) = 0;
    virtual bool LevelEnd(int pLevel, StageResult pResult) = 0;
    virtual bool LevelEnd(const std::string& pLevel, StageResult pResult) = 0;
    virtual void LogRewardAdBtnShow(const std::string& pPos) = 0;
    /// The remote text, or its default.
    virtual std::string GetConfigStr(const std::string& pKey) = 0;
    /// The remote integer, or its default.
    virtual int GetConfigInt(const std::string& pKey) = 0;
    /// The remote flag, or its default.
    virtual bool GetConfigBool(const std::string& pKey) = 0;
    virtual void Review() = 0;
    virtual void OpenPrivacyURL() = 0;
    virtual void OpenUserTermURL() = 0;
    virtual void OpenMoreGame() = 0;
    virtual void OpenUrlByBrowser(const std::string& pUrl) = 0;
    virtual void OpenPolicyPop() = 0;
    virtual void Toast(const std::string& pText) = 0;
    virtual void Shake(int pShakeType, float pIntensity = 1.0f) = 0;
    virtual void SetUserSourceListener(ZRBUserSourceAction pListener) = 0;
    virtual void SetUserSourceListener(ZRBUserSourceCampaignAction pListener) = 0;
    virtual void SetFunctionSwitchListener(const std::vector<FunctionType>& pKeys,
                                           ZRBFunctionSwitchAction pListener) = 0;
    virtual void SetZRBCommonCallback(ZRBCommonAction pListener) = 0;
    virtual void SetLogEnable(bool pEnable) = 0;
    virtual void ShareTxt(const std::string& pText) = 0;
    virtual void RegistAPNS() = 0;
    virtual void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                    const std::string& pFireDate, int pBadge, const std::string& pTitle,
                                    const std::string& pSubTitle) = 0;
    virtual void RemoveAllNotifications() = 0;
    virtual void RemoveNotification(const std::string& pNotiId) = 0;
};

} // namespace Zorbel
