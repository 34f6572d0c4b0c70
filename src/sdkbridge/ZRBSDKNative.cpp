/*
 * Sits between the game-facing SDK interface and ZRBNativeInterface, turning each request into one
 * or more native calls. Configuration reads look up a default in mDefaultDic, turn it into the
 * requested type and pass it along as the fallback, so InitSDK has to run first or the fallbacks
 * are "", 0 and false. Requests that are answered later put the game's callback into the static
 * ZRBSDKCallback registry before the native call is made. Ad-suppression flags and counters are
 * not consulted here, so a call that arrives is forwarded.
 */
#include "sdkbridge/ZRBSDKNative.h"

#include "platform/core/Log.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBStringEvent.h"
#include "sdkbridge/ZRBUtils.h"

#include <charconv>
#include <string_view>

namespace Zorbel {

namespace {

ZRBNativeInterface& Native() {
    return ZRBNativeInterface::Instance();
}

// Compares against the six ASCII white-space characters directly, so the result does not depend on
// the locale, and a negative char is fine, which std::isspace would not accept.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Defaults

void ZRBSDKNative::SetOnlineConfigInit() {
    // A repeated call overwrites the defaults of keys it finds again, but the map is not cleared,
    // so keys that have left OnlineParamDic keep their old default.
    for (const auto& [key, value] : ZRBBridgeConfig::OnlineParamDic)
        mDefaultDic.insert_or_assign(key, value);
}

// An int default is written in decimal, so 5 becomes "5", and a string default is returned as it
// stands. The typed getters all start from this text, which lets a number given as the string "5"
// serve as an int default too.
std::string ZRBSDKNative::GetConfigDefaultValue(const std::string& pKey) {
    std::string text;
    if (auto it = mDefaultDic.find(pKey); it != mDefaultDic.end()) {
        // Whatever is not an int is taken to be a string; std::get throws std::bad_variant_access
        // for any other alternative, so a new value type needs its own branch here.
        if (const int* number = std::get_if<int>(&it->second))
            text = std::to_string(*number);
        else
            text = std::get<std::string>(it->second);
    }
    // Remote values are read every frame during play, so this line goes to the engine log at debug
    // level: every sink still receives it, but the console stays readable and no text is built
    // unless someone listens.
    rk::Log::Debugf("getConfigDefaultValue, _key : {} , tDefault : {}", pKey, text);
    return text;
}

// Trims both ends, drops one leading plus and then requires the whole remainder to be a number
// that fits an int. " +12 " gives 12 and "-3" gives -3, while "12a", "3.5" and "99999999999" give
// 0.
int ZRBSDKNative::ParseDefaultInt(const std::string& pText) {
    std::string_view text = pText;
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so the plus is removed first. The check for a
    // following '-' keeps "+-5" from being read as -5: it stays whole, fails to parse and gives 0.
    // A lone "+" fails in the same way.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The test ptr == end rejects trailing characters: "12a" parses as 12 but stops before the
    // 'a'. On overflow ec is set, so the result is 0 and not a clamped value.
    return !text.empty() && ec == std::errc() && ptr == end ? value : 0;
}

// The default travels with the query, so it is the native layer that chooses between the remote
// value and the fallback; the logged text is the one it chose.
std::string ZRBSDKNative::GetConfigStr(const std::string& pKey) {
    const std::string fallback = GetConfigDefaultValue(pKey);
    std::string value = Native().GetConfigString(pKey, fallback);
    ZRBDebugger::LogDebugf("[ZRBSDKNative] tempOnline , _key : {} , tempOnline : {}", pKey, value);
    return value;
}

int ZRBSDKNative::GetConfigInt(const std::string& pKey) {
    // A text default that is not an integer, such as "fast", becomes the fallback 0 without an
    // error message.
    const int fallback = ParseDefaultInt(GetConfigDefaultValue(pKey));
    const int value = Native().GetConfigInt(pKey, fallback);
    ZRBDebugger::LogDebugf("[ZRBSDKNative] GetConfigInt , _key : {} , tempInt : {}", pKey, value);
    return value;
}

bool ZRBSDKNative::GetConfigBool(const std::string& pKey) {
    // Boolean defaults are numeric: "1" and "-2" give true, "0" and a missing key give false.
    // Words are not integers, so even "true" gives false here.
    const bool fallback = ParseDefaultInt(GetConfigDefaultValue(pKey)) != 0;
    const bool value = Native().GetConfigBool(pKey, fallback);
    ZRBDebugger::LogDebugf("[ZRBSDKNative] GetConfigBool , _key : {} , tBoolValue : {}", pKey,
                           ZRBDebugger::BoolText(value));
    return value;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and channel

void ZRBSDKNative::InitSDK(ZRBAction pInitCallback) {
    // The defaults are filled in before Init receives the callback, so a configuration read made
    // from that callback already finds them.
    SetOnlineConfigInit();
    Native().Init(std::move(pInitCallback));
}

// Unlike the user-source, function-switch and common listeners, this one goes straight to the
// native interface and not through the ZRBSDKCallback registry.
void ZRBSDKNative::SetGameFocusListener(ZRBBoolAction pListener) {
    Native().SetGameFocusListener(std::move(pListener));
}

void ZRBSDKNative::SetRewardClickListener(ZRBAction pListener) {
    Native().SetRewardClickListener(std::move(pListener));
}

AppChannel ZRBSDKNative::ParseChannel(const std::string& pText) {
    AppChannel channel = AppChannel::None;
    // "default" is a C++ keyword and so cannot be the name of an enumerator; it needs this mapping
    // before the general parse.
    if (pText == "default") return AppChannel::AndroidRoot;
    // The result of the parse decides, not the content of channel, so a failed parse gives None
    // whatever was written to the variable.
    return TryParseEnum(pText, channel) ? channel : AppChannel::None;
}

AppChannel ZRBSDKNative::GetChannel() {
    // Logs the raw text before it is mapped, which shows what arrived when the result is None. The
    // channel is asked for twice, once for the log and once for the mapping.
    rk::Log::Infof("android back getchannel : {}", Native().GetChannel());
    return ParseChannel(Native().GetChannel());
}

void ZRBSDKNative::SetEngineSDKVersion(const std::string& pVersion) {
    Native().SetEngineSDKVersion(pVersion);
}

// ---------------------------------------------------------------------------------------------
// Advertising

void ZRBSDKNative::PurchasedRemoveAds() {
    Native().PurchasedRemoveAds();
}

void ZRBSDKNative::RemoveNativeAd() {
    Native().RemoveNativeAd();
}

bool ZRBSDKNative::IsReadyNativeAd() {
    return Native().IsReadyNativeAd();
}

void ZRBSDKNative::ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam, const std::string& pAdPos) {
    Native().ShowNativeAd(pRect, pCam, pAdPos);
}

void ZRBSDKNative::ShowBanner(ZRBBannerAlign pAlign) {
    Native().showBannerAd(pAlign);
}

void ZRBSDKNative::HideBanner() {
    Native().hideBannerAd();
}

void ZRBSDKNative::ShowInterstitialAd(ZRBIVAdPositionName pPos, ZRBAction pCallback, IVADType pType) {
    // The callback is stored before the request, since an answer arriving during the native call
    // would otherwise not find it. There is one slot for all interstitials, not one for each
    // request.
    ZRBSDKCallback::mInterAdCallback.Set(std::move(pCallback));
    Native().showInterstitialAd(EnumName(pPos), pType);
}

void ZRBSDKNative::ShowRewardAd(ZRBRVPositionName pPos, ZRBBoolAction pRewardCallback,
                                ZRBAction pShowFailedCallback) {
    // Both outcomes have their own slot, and both are set before the request for the same reason
    // as with interstitials. Set also runs for empty callbacks.
    ZRBSDKCallback::mRewardCallback.Set(std::move(pRewardCallback));
    ZRBSDKCallback::mRewardShowFailedCallback.Set(std::move(pShowFailedCallback));
    Native().showRewardAd(EnumName(pPos), -1);
}

// ShowRewardAd has no toast parameter, so this choice reaches the native layer as a separate call.
void ZRBSDKNative::SetShowSDKToast(bool pShow) {
    Native().SetShowSDKToast(pShow);
}

bool ZRBSDKNative::IsReadyRewardAd() {
    return Native().isRewardAdReady();
}

bool ZRBSDKNative::IsReadyInterstitialAd() {
    return Native().isInterstitialAdReady();
}

// ---------------------------------------------------------------------------------------------
// Analytics and level reports

void ZRBSDKNative::LogEvent(const std::string& pEventSort) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] logEvent : {}", pEventSort);
    Native().onEvent(pEventSort);
}

void ZRBSDKNative::LogEvent(const std::string& pEventSort, const std::string& pKey,
                            const std::string& pValue) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] logEvent : {} , _key : {} , _value : {}", pEventSort, pKey,
                           pValue);
    Native().onEvent(pEventSort, pKey, pValue);
}

void ZRBSDKNative::LogEvent(const std::string& pEventSort, const std::string& pKey01,
                            const std::string& pValue01, const std::string& pKey02,
                            const std::string& pValue02) {
    ZRBDebugger::LogDebugf(
        "[ZRBSDKNative] logEvent : {} , _key01 : {} , _value01 : {} , _key2 : {} , _value02 : {}", pEventSort,
        pKey01, pValue01, pKey02, pValue02);
    Native().onEvent(pEventSort, pKey01, pValue01, pKey02, pValue02);
}

void ZRBSDKNative::LogEvent(const std::string& pEventSort,
                            const std::map<std::string, std::string>& pEventDic) {
    // Only the number of entries is logged; the keys and values themselves do not appear in this
    // line.
    ZRBDebugger::LogDebugf("[ZRBSDKNative] logEvent : {} , _eventDic.count : {}", pEventSort,
                           pEventDic.size());
    Native().onEvent(pEventSort, pEventDic);
}

// The number is sent as decimal text, so level 12 and the text "12" reach the same native call
// with the same argument.
void ZRBSDKNative::LevelStart(int pLevel) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LevelStart _level : {}", pLevel);
    Native().LevelStart(std::to_string(pLevel));
}

void ZRBSDKNative::LevelStart(const std::string& pLevel) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LevelStart _level : {}", pLevel);
    Native().LevelStart(pLevel);
}

// The result is the constant true and says nothing about whether the report was delivered.
bool ZRBSDKNative::LevelEnd(int pLevel, StageResult pResult) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LevelEnd _level : {} , _stageResult : {}", pLevel,
                           EnumName(pResult));
    Native().LevelEnd(std::to_string(pLevel), pResult);
    return true;
}

bool ZRBSDKNative::LevelEnd(const std::string& pLevel, StageResult pResult) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LevelEnd _level : {} , _win : {}", pLevel, EnumName(pResult));
    Native().LevelEnd(pLevel, pResult);
    return true;
}

// There is no dedicated native call for this: it is an ordinary event, "ad_button_show", with pPos
// as the value of "ad_position". It calls onEvent directly and not LogEvent, so it writes its own
// log line.
void ZRBSDKNative::LogRewardAdBtnShow(const std::string& pPos) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LogRewardAdBtnShow _pos : {}", pPos);
    Native().onEvent(ZRBStringEvent::Event_Sort_ZRBInner_ad_button_show,
                     ZRBStringEvent::Event_Type_ZRBInner_ad_position, pPos);
}

void ZRBSDKNative::LogTrackingEvent(TrackingEventType pType) {
    ZRBDebugger::LogDebugf("[ZRBSDKNative] LogTrackingEvent _eventType : {}", EnumName(pType));
    Native().LogTrackingEvent(pType);
}

// ---------------------------------------------------------------------------------------------
// Review, navigation and services

void ZRBSDKNative::Review() {
    ZRBDebugger::LogDebug("[ZRBSDKNative] Review");
    Native().Review();
}

void ZRBSDKNative::OpenPrivacyURL() {
    ZRBDebugger::LogDebug("[ZRBSDKNative] OpenPrivacyURL");
    Native().OpenPrivacyURL();
}

void ZRBSDKNative::OpenUserTermURL() {
    ZRBDebugger::LogDebug("[ZRBSDKNative] OpenUserTermURL");
    Native().OpenUserTermURL();
}

void ZRBSDKNative::OpenMoreGame() {
    ZRBDebugger::LogDebug("[ZRBSDKNative] OpenMoreGame");
    Native().OpenMoreGame();
}

// Goes through ZRBUtils and not the native interface, so the URL check and a replaced opener apply
// here as well. The log line leaves out the URL.
void ZRBSDKNative::OpenUrlByBrowser(const std::string& pUrl) {
    ZRBDebugger::LogDebug("[ZRBSDKNative] OpenUrlByBrowser");
    ZRBUtils::OpenBrowserUrl(pUrl);
}

void ZRBSDKNative::OpenPolicyPop() {
    ZRBDebugger::LogDebug("[ZRBSDKNative] OpenPolicyPop");
    Native().OpenPolicyPop();
}

void ZRBSDKNative::Toast(const std::string& pText) {
    Native().toast(pText);
}

void ZRBSDKNative::Shake(int pShakeType, float pIntensity) {
    Native().shake(pShakeType, pIntensity);
}

// ---------------------------------------------------------------------------------------------
// Listeners

void ZRBSDKNative::SetUserSourceListener(ZRBUserSourceAction pListener) {
    // The proxy object handed to the native layer is built without the listener, so the listener
    // has to be in the registry before the proxy can be called.
    ZRBSDKCallback::SetZRBUserSourceCallback(std::move(pListener));
    Native().SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllback>());
}

void ZRBSDKNative::SetUserSourceListener(ZRBUserSourceCampaignAction pListener) {
    ZRBSDKCallback::SetZRBUserSourceCallback(std::move(pListener));
    // Uses the same native setter as the other overload; the proxy type is what selects the form
    // with the campaign name.
    Native().SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllbackWithCampaignName>());
}

void ZRBSDKNative::SetFunctionSwitchListener(const std::vector<FunctionType>& pKeys,
                                             ZRBFunctionSwitchAction pListener) {
    // Stored first for the same reason as the user-source listener; the keys go only to the native
    // layer and are not kept here.
    ZRBSDKCallback::SetFunctionSwitchCalllback(std::move(pListener));
    Native().SetFunctionSwitchCalllback(pKeys, std::make_shared<AndroidFunctionSwitchCalllback>());
}

void ZRBSDKNative::SetZRBCommonCallback(ZRBCommonAction pListener) {
    ZRBSDKCallback::SetZRBCommonCallback(std::move(pListener));
    Native().SetSDKCommonCallback(std::make_shared<AndroidZRBCommonCalllback>());
}

void ZRBSDKNative::SetLogEnable(bool pEnable) {
    Native().SetLogEnable(pEnable);
}

void ZRBSDKNative::ShareTxt(const std::string& pText) {
    Native().ShareTxt(pText);
}

void ZRBSDKNative::RegistAPNS() {
    Native().RegistAPNS();
}

// The fire date is passed on as text without being checked. pNotiId is the handle that
// RemoveNotification takes later.
void ZRBSDKNative::RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                      const std::string& pFireDate, int pBadge, const std::string& pTitle,
                                      const std::string& pSubTitle) {
    Native().RegistNotification(pNotiId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}

void ZRBSDKNative::RemoveAllNotifications() {
    Native().RemoveAllNotifications();
}

void ZRBSDKNative::RemoveNotification(const std::string& pNotiId) {
    Native().RemoveNotification(pNotiId);
}

} // namespace Zorbel
