/*
 * Stands between the game and the SDK core: it decides whether an ad request or review prompt goes
 * ahead, keeps counters in PlayerPrefs and passes the other work to m_sdkInterface.
 * OnInstanceCreate has to run before any forwarding call, and InitSDK then starts the core once.
 * The two ad removal flags are shared by the Show methods; a refused interstitial or reward
 * request still runs its callback, so the game flow goes on. InitSDK and LevelEnd raise the stored
 * counters, and the login count steers CheckReviewPop.
 */
#include "sdkbridge/ZRBSDKManager.h"

#include "sdkbridge/ZRBBridgeConfig.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBSDKNative.h"

namespace Zorbel {

// Builds the core that the forwarding methods dereference without a null check, so none of them
// may run earlier.
void ZRBSDKManager::OnInstanceCreate() {
    ZRBSingleton<ZRBSDKManager>::OnInstanceCreate();
    m_sdkInterface = std::make_unique<ZRBSDKNative>();
}

// ---------------------------------------------------------------------------------------------
// Flags and counters

void ZRBSDKManager::SetIsNoAllAD(bool pValue) {
    // Setting true also reports the purchase and takes down a banner already on screen. Setting
    // false only lets new requests through again: it neither withdraws the report nor brings the
    // banner back.
    mIsNoAllAD = pValue;
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

void ZRBSDKManager::SetIsRemoveAds(bool pValue) {
    // Weaker than mIsNoAllAD: banners, interstitials and native ads stop, but ShowRewardAd does
    // not test this flag, so reward ads remain available.
    mIsRemoveAds = pValue;
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

bool ZRBSDKManager::IsIAPEnabled() {
    const AppChannel channel = GetChannel();
    // Purchases are offered on these two channels only; any other channel value turns them off.
    return channel == AppChannel::AppStore_GB || channel == AppChannel::GooglePlay;
}

// Asks the installed native layer directly, not the core, so it can be called before
// m_sdkInterface exists.
bool ZRBSDKManager::HasNativeSDK() const {
    return ZRBNativeInterface::Instance().HasNativeSDK();
}

int ZRBSDKManager::LoginCount() const {
    return rk::PlayerPrefs::GetInt(LOGIN_COUNT_KEY, 0);
}
void ZRBSDKManager::SetLoginCount(int pValue) {
    rk::PlayerPrefs::SetInt(LOGIN_COUNT_KEY, pValue);
}

int ZRBSDKManager::PassCount() const {
    return rk::PlayerPrefs::GetInt(PASS_COUNT_KEY, 0);
}
void ZRBSDKManager::SetPassCount(int pValue) {
    rk::PlayerPrefs::SetInt(PASS_COUNT_KEY, pValue);
}

// Only a stored 1 counts as popped; a missing key reads as 0 and means not yet.
bool ZRBSDKManager::HasPoppedReview() const {
    return rk::PlayerPrefs::GetInt(HAS_POPPED_REVIEW_KEY, 0) == 1;
}
void ZRBSDKManager::SetHasPoppedReview(bool pValue) {
    rk::PlayerPrefs::SetInt(HAS_POPPED_REVIEW_KEY, pValue ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and listeners

void ZRBSDKManager::InitSDK(ZRBAction pInitCallback) {
    // A repeated call returns without running or keeping its callback, and it does not count
    // another login.
    if (isInit) return;
    // Marked before the core runs: without an SDK the callback runs inside this call, and a callback
    // that asks for InitSDK again must find it done.
    isInit = true;
    m_sdkInterface->InitSDK(std::move(pInitCallback));
    // Counted after the core's start, so a callback that runs inside InitSDK still sees the old
    // number: 0 on the first start, where later code sees 1.
    SetLoginCount(LoginCount() + 1);
    GetChannel();
}

AppChannel ZRBSDKManager::GetChannel() {
    return m_sdkInterface->GetChannel();
}

void ZRBSDKManager::SetLogEnable(bool pEnable) {
    // The bridge's own logging and the SDK's logging are switched together, so the two cannot
    // disagree after this call.
    ZRBBridgeConfig::IsDebugLog = pEnable;
    m_sdkInterface->SetLogEnable(pEnable);
}

void ZRBSDKManager::SetGameFocusListener(ZRBBoolAction pListener) {
    m_sdkInterface->SetGameFocusListener(std::move(pListener));
}

void ZRBSDKManager::SetRewardClickListener(ZRBAction pListener) {
    m_sdkInterface->SetRewardClickListener(std::move(pListener));
}

void ZRBSDKManager::SetUserSourceListener(ZRBUserSourceAction pListener) {
    m_sdkInterface->SetUserSourceListener(std::move(pListener));
}

// The overloads are told apart by the number of arguments the callable accepts; a bare nullptr
// fits both and does not compile, so clearing a listener needs a typed empty function.
void ZRBSDKManager::SetUserSourceListener(ZRBUserSourceCampaignAction pListener) {
    m_sdkInterface->SetUserSourceListener(std::move(pListener));
}

void ZRBSDKManager::SetZRBCommonCallback(ZRBCommonAction pListener) {
    m_sdkInterface->SetZRBCommonCallback(std::move(pListener));
}

void ZRBSDKManager::SetFunctionSwitchListener(const std::vector<FunctionType>& pKeys,
                                              ZRBFunctionSwitchAction pListener) {
    m_sdkInterface->SetFunctionSwitchListener(pKeys, std::move(pListener));
}

// ---------------------------------------------------------------------------------------------
// Advertising

void ZRBSDKManager::ShowBanner(ZRBBannerAlign pAlign) {
    if (mIsNoAllAD || mIsRemoveAds) return;
    m_sdkInterface->ShowBanner(pAlign);
}

// Not guarded by the removal flags, because both setters call it after raising their flag.
void ZRBSDKManager::HideBanner() {
    m_sdkInterface->HideBanner();
}

void ZRBSDKManager::ShowInterstitialAd(ZRBIVAdPositionName pPos, ZRBAction pCallback, IVADType pType) {
    if (mIsNoAllAD || mIsRemoveAds) {
        // The callback runs before this method returns, as if the ad had been closed. Callers must
        // therefore be ready for it during the call itself.
        if (pCallback) pCallback();
        return;
    }
    m_sdkInterface->ShowInterstitialAd(pPos, std::move(pCallback), pType);
}

void ZRBSDKManager::ShowRewardAd(ZRBRVPositionName pPos, ZRBBoolAction pRewardCallback,
                                 ZRBAction pShowFailedCallback, bool pShowSDKToast) {
    if (mIsNoAllAD) {
        // With all ads off the player gets the reward without watching: the callback receives true
        // at once, and pShowFailedCallback is not run.
        if (pRewardCallback) pRewardCallback(true);
        return;
    }
    // Set on each request and before the show, so the choice made for an earlier ad does not carry
    // over.
    m_sdkInterface->SetShowSDKToast(pShowSDKToast);
    m_sdkInterface->ShowRewardAd(pPos, std::move(pRewardCallback), std::move(pShowFailedCallback));
}

void ZRBSDKManager::ShowNative(rk::RectTransform* pRect, rk::Camera* pCam, const std::string& pAdPos) {
    if (mIsNoAllAD || mIsRemoveAds) return;
    m_sdkInterface->ShowNativeAd(pRect, pCam, pAdPos);
}

void ZRBSDKManager::RemoveNative() {
    m_sdkInterface->RemoveNativeAd();
}

// Readiness ignores the removal flags. With mIsNoAllAD set this may answer false although
// ShowInterstitialAd would still run its callback, so do not use it alone to decide whether to
// call.
bool ZRBSDKManager::IsReadyInterstitialAd() {
    return m_sdkInterface->IsReadyInterstitialAd();
}

bool ZRBSDKManager::IsReadyRewardAd() {
    return m_sdkInterface->IsReadyRewardAd();
}

bool ZRBSDKManager::IsReadyNativeAd() {
    return m_sdkInterface->IsReadyNativeAd();
}

// Both flag setters come through here each time they are given true, so the core may receive the
// report more than once.
void ZRBSDKManager::PurchasedRemoveAds() {
    m_sdkInterface->PurchasedRemoveAds();
}

// ---------------------------------------------------------------------------------------------
// Analytics and level reports

void ZRBSDKManager::LogEvent(const std::string& pEventSort) {
    m_sdkInterface->LogEvent(pEventSort);
}

void ZRBSDKManager::LogEvent(const std::string& pEventSort, const std::string& pKey,
                             const std::string& pValue) {
    m_sdkInterface->LogEvent(pEventSort, pKey, pValue);
}

void ZRBSDKManager::LogEvent(const std::string& pEventSort, const std::string& pKey01,
                             const std::string& pValue01, const std::string& pKey02,
                             const std::string& pValue02) {
    m_sdkInterface->LogEvent(pEventSort, pKey01, pValue01, pKey02, pValue02);
}

void ZRBSDKManager::LogEvent(const std::string& pEventSort,
                             const std::map<std::string, std::string>& pEventDic) {
    m_sdkInterface->LogEvent(pEventSort, pEventDic);
}

void ZRBSDKManager::LevelStart(int pLevel) {
    // The SDK takes level ids as text, so level 7 is reported as "7".
    LevelStart(std::to_string(pLevel));
}

void ZRBSDKManager::LevelStart(const std::string& pLevel) {
    m_sdkInterface->LevelStart(pLevel);
}

bool ZRBSDKManager::LevelEnd(int pLevel, StageResult pResult) {
    return LevelEnd(std::to_string(pLevel), pResult);
}

bool ZRBSDKManager::LevelEnd(const std::string& pLevel, StageResult pResult) {
    m_sdkInterface->LevelEnd(pLevel, pResult);
    // Only a success raises the count: 4 becomes 5 after StageSucc and stays 4 after any other
    // result. Replaying a level that was already passed counts again.
    if (pResult == StageResult::StageSucc) SetPassCount(PassCount() + 1);
    return true;
}

void ZRBSDKManager::LogRewardAdBtnShow(const std::string& pPos) {
    m_sdkInterface->LogRewardAdBtnShow(pPos);
}

void ZRBSDKManager::LogTrackingEvent(TrackingEventType /*pType*/) {}

// ---------------------------------------------------------------------------------------------
// Remote configuration, review and services

std::string ZRBSDKManager::GetConfigStr(const std::string& pKey) {
    return m_sdkInterface->GetConfigStr(pKey);
}

int ZRBSDKManager::GetConfigInt(const std::string& pKey) {
    return m_sdkInterface->GetConfigInt(pKey);
}

bool ZRBSDKManager::GetConfigBool(const std::string& pKey) {
    return m_sdkInterface->GetConfigBool(pKey);
}

// Pops the review at most once for as long as the stored flag lasts, and returns true only for the
// call that did it.
bool ZRBSDKManager::CheckReviewPop(int pLevel) {
    if (HasPoppedReview()) return false;
    const int logins = LoginCount();
    // The first start and later starts have separate trigger levels. With 1 login only
    // FirstLoginPopLevel matches, with 3 logins only OtherLoginPopLevel does, and with 0 logins,
    // before InitSDK has counted, neither applies.
    if (logins == 1 && pLevel == ZRBBridgeConfig::FirstLoginPopLevel)
        rk::Log::Info("pop first review");
    else if (logins >= 2 && pLevel == ZRBBridgeConfig::OtherLoginPopLevel)
        rk::Log::Info("pop other review");
    else
        return false;
    // Stored before the review opens, so a check made while Review runs already finds it done.
    SetHasPoppedReview(true);
    Review();
    return true;
}

// Does not set the popped flag, so a review opened directly leaves the automatic one in
// CheckReviewPop still to come.
void ZRBSDKManager::Review() {
    m_sdkInterface->Review();
}

void ZRBSDKManager::OpenMoreGame() {
    m_sdkInterface->OpenMoreGame();
}

void ZRBSDKManager::OpenPolicyPop() {
    m_sdkInterface->OpenPolicyPop();
}

void ZRBSDKManager::OpenUrlByBrowser(const std::string& pUrl) {
    m_sdkInterface->OpenUrlByBrowser(pUrl);
}

void ZRBSDKManager::Shake(int pShakeType, float pIntensity) {
    m_sdkInterface->Shake(pShakeType, pIntensity);
}

void ZRBSDKManager::Share(const std::string& pShareText) {
    m_sdkInterface->ShareTxt(pShareText);
}

void ZRBSDKManager::Toast(const std::string& pText) {
    m_sdkInterface->Toast(pText);
}

void ZRBSDKManager::RegistAPNS() {
    m_sdkInterface->RegistAPNS();
}

void ZRBSDKManager::RemoveAllNotifications() {
    m_sdkInterface->RemoveAllNotifications();
}

void ZRBSDKManager::RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                       const std::string& pFireDate, int pBadge, const std::string& pTitle,
                                       const std::string& pSubTitle) {
    // The fire date travels as text and is not parsed or checked here.
    m_sdkInterface->RegistNotification(pNotiId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}

void ZRBSDKManager::RemoveNotification(const std::string& pNotiId) {
    // No list of registered ids is kept in this class, so an unknown id is passed on like any
    // other.
    m_sdkInterface->RemoveNotification(pNotiId);
}

} // namespace Zorbel
