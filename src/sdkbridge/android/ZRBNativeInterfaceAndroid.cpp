#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/java/JavaClass.h"
#include "platform/ui/RectTransform.h"
#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/android/AndroidJavaCallbacks.h"

#include <atomic>
#include <mutex>
#include <string_view>

#ifndef RK_SDK_JAVA_PACKAGE
#define RK_SDK_JAVA_PACKAGE "com.roomkick.sdkdouble"
#endif

namespace Zorbel {

namespace {

std::mutex gConverterMutex;
std::function<glm::vec2(rk::Camera*, const glm::vec3&)> gConverter;

template <class T>
struct Empty {
    static T Value() { return T{}; }
};
template <>
struct Empty<void> {
    static void Value() {}
};

} // namespace

std::string ZRBNativeInterfaceAndroid::DefaultRootPackage() {
    return RK_SDK_JAVA_PACKAGE;
}

ZRBNativeInterfaceAndroid::ZRBNativeInterfaceAndroid(std::string pRootPackage)
    : mRootPackage(pRootPackage.empty() ? DefaultRootPackage() : std::move(pRootPackage)) {
    // The class handle is a local of this block, so it is released on every path.
    auto entryClass = rk::JavaClass::Find(mRootPackage + ".AUOK");
    if (!entryClass) {
        mConstructionError = entryClass.Error();
    } else {
        auto entry = entryClass.Value().CallStatic<rk::JavaObject>("getInstance");
        if (!entry) {
            mConstructionError = entry.Error();
        } else if (entry.Value().IsNull()) {
            mConstructionError = mRootPackage + ".AUOK.getInstance() returned null";
        } else {
            mJo = entry.Value();
        }
    }
    if (!mConstructionError.empty()) {
        rk::Log::Errorf("ZRBNativeInterfaceAndroid: no SDK entry object, every SDK call will fail: {}",
                        mConstructionError);
    }
}

void ZRBNativeInterfaceAndroid::SetScreenPointConverter(
    std::function<glm::vec2(rk::Camera*, const glm::vec3&)> pConverter) {
    std::lock_guard lock(gConverterMutex);
    gConverter = std::move(pConverter);
}

template <class R, class... A>
R ZRBNativeInterfaceAndroid::SDKCall(const char* pMethod, const A&... pArgs) {
    auto result = mJo.Call<R>(pMethod, pArgs...);
    if (!result) {
        rk::Log::Errorf("SDK call {} failed: {}", pMethod, result.Error());
        return Empty<R>::Value();
    }
    if constexpr (!std::is_void_v<R>) return std::move(result).Value();
}

template <class... A>
bool ZRBNativeInterfaceAndroid::SDKCallSucceeded(const char* pMethod, const A&... pArgs) {
    auto result = mJo.Call<void>(pMethod, pArgs...);
    if (!result) rk::Log::Errorf("SDK call {} failed: {}", pMethod, result.Error());
    return static_cast<bool>(result);
}

namespace {

using InitClock = std::function<std::chrono::steady_clock::time_point()>;

InitClock& InitClockSlot() {
    static InitClock sClock;
    return sClock;
}

std::chrono::steady_clock::time_point InitNow() {
    const InitClock& clock = InitClockSlot();
    return clock ? clock() : std::chrono::steady_clock::now();
}

// Which Init is being watched: a watch left over from an earlier Init (tests make several) must not act
// on a later one's callback.
std::atomic<uint64_t> gInitRound{0};

// The start-up must never wait for good on an SDK that does not answer: the init callback goes on as on
// an init failure. Taking it from its slot makes it run once, whichever comes first, and leaves nothing
// for a late answer.
void GoOnWithoutInitAnswer(std::string_view pReason) {
    ZRBDebugger::LogErrorf("SDK init failed: {}; the game goes on as if init had failed", pReason);
    if (ZRBAction callback = ZRBSDKCallback::mInitCallback.Take()) callback();
}

// Checked once a frame on the main thread, until the answer took the callback or the time is up.
void WatchInitAnswer(uint64_t pRound, std::chrono::steady_clock::time_point pDeadline) {
    ZRBSDKCallback::PostToMainThread([pRound, pDeadline] {
        if (pRound != gInitRound.load() || !ZRBSDKCallback::mInitCallback.IsSet()) return;
        if (InitNow() < pDeadline) {
            WatchInitAnswer(pRound, pDeadline);
            return;
        }
        GoOnWithoutInitAnswer(fmt::format("no init answer within {} s",
                                          ZRBNativeInterfaceAndroid::INIT_ANSWER_TIMEOUT.count()));
    });
}

} // namespace

void ZRBNativeInterfaceAndroid::SetInitClock(std::function<std::chrono::steady_clock::time_point()> pClock) {
    InitClockSlot() = std::move(pClock);
}

void ZRBNativeInterfaceAndroid::Init(ZRBAction pInitCallback) {
    ZRBDebugger::LogDebug("init ----- 00");
    ZRBNativeInterface::Init(std::move(pInitCallback));
    ZRBDebugger::LogDebug("init ----- 01");
    SetBannerAdCallback(std::make_shared<AndroidBannerADZRBAdCallback>());
    ZRBDebugger::LogDebug("init ----- 01 ------- a");
    setInterstitalAdCallback(std::make_shared<AndroidInterADZRBAdCallback>());
    ZRBDebugger::LogDebug("init ----- 01 ------- b");
    SetRewardAdCallback(std::make_shared<AndroidRewardADZRBAdCallback>());
    ZRBDebugger::LogDebug("init ----- 01 ------- c");
    SetSDKCommonCallback(std::make_shared<AndroidZRBCommonCalllback>());
    ZRBDebugger::LogDebug("init ----- 01 ------- d");
    const uint64_t round = ++gInitRound;
    const bool started = SDKCallSucceeded(
        "init", MakeAndroidJavaCallback(mRootPackage, std::make_shared<AndroidProxyCallback>()));
    ZRBDebugger::LogDebug("init ----- 02");
    if (!started) {
        // The answer cannot come; the callback still runs from the main thread's queue, as an answer would.
        const char* reason = mJo.IsNull() ? "the SDK has no entry object" : "the SDK's init call failed";
        ZRBSDKCallback::PostToMainThread([round, reason] {
            if (round == gInitRound.load()) GoOnWithoutInitAnswer(reason);
        });
        return;
    }
    WatchInitAnswer(round, InitNow() + INIT_ANSWER_TIMEOUT);
}

std::string ZRBNativeInterfaceAndroid::GetChannel() {
    return SDKCall<std::string>("getChannel");
}
void ZRBNativeInterfaceAndroid::PurchasedRemoveAds() {
    SDKCall("purchasedRemoveAds");
}
void ZRBNativeInterfaceAndroid::SetEngineSDKVersion(const std::string& pVersion) {
    SDKCall("setEngineSDKVersion", "EngineSDK", pVersion);
}
void ZRBNativeInterfaceAndroid::RemoveNativeAd() {
    SDKCall("hideNative");
}
bool ZRBNativeInterfaceAndroid::IsReadyNativeAd() {
    return SDKCall<bool>("isNativeReady");
}

void ZRBNativeInterfaceAndroid::ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam,
                                             const std::string& pAdPos) {
    if (pRect == nullptr) {
        rk::Log::Error("ShowNativeAd: no rectangle given; no native ad shown");
        return;
    }
    glm::vec3 corners[4];
    pRect->GetWorldCorners(corners); // bottom-left, top-left, top-right, bottom-right
    std::function<glm::vec2(rk::Camera*, const glm::vec3&)> converter;
    {
        std::lock_guard lock(gConverterMutex);
        converter = gConverter;
    }
    auto toScreen = [&](const glm::vec3& pWorld) {
        if (pCam != nullptr && converter) return converter(pCam, pWorld);
        return glm::vec2(pWorld.x, pWorld.y); // a screen overlay's world space is the screen
    };
    if (pCam != nullptr && !converter) {
        static std::atomic<bool> sReported{false};
        if (!sReported.exchange(true))
            rk::Log::Error(
                "ShowNativeAd: no camera projection available; the rectangle is used as drawn on screen");
    }
    const glm::vec2 topLeft = toScreen(corners[1]);
    const glm::vec2 bottomRight = toScreen(corners[3]);
    const auto rect = NativeAdRectFromScreenCorners(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y,
                                                    static_cast<float>(rk::Device::ScreenSize().y));
    SDKCall("showNative", pAdPos, rect.X, rect.Y, rect.Width, rect.Height);
}

void ZRBNativeInterfaceAndroid::showBannerAd(ZRBBannerAlign pAlign) {
    SDKCall("showBannerAd", BannerAlignCode(pAlign));
}
void ZRBNativeInterfaceAndroid::hideBannerAd() {
    SDKCall("hideBannerAd");
}
void ZRBNativeInterfaceAndroid::showInterstitialAd() {
    SDKCall("showInterstitialAd");
}
void ZRBNativeInterfaceAndroid::showInterstitialAd(const std::string& pAdPos, IVADType pType) {
    SDKCall("showInterstitialAd", pAdPos, static_cast<int>(pType));
}
void ZRBNativeInterfaceAndroid::showRewardAd(const std::string& pAdPos, int pItemCount) {
    SDKCall("showRewardAd", pAdPos, pItemCount);
}
void ZRBNativeInterfaceAndroid::SetShowSDKToast(bool pShow) {
    SDKCall("setShowSDKRewardTips", pShow);
}
void ZRBNativeInterfaceAndroid::showRewardAd(const std::string& pAdPos, int pItemCount,
                                             const std::map<std::string, std::string>& pExtraEvent) {
    SDKCall("showRewardAd", pAdPos, pItemCount, pExtraEvent);
}
void ZRBNativeInterfaceAndroid::showVideoAd(const std::string& pAdPos, int pItemCount) {
    SDKCall("showVideoAd", pAdPos, pItemCount);
}
bool ZRBNativeInterfaceAndroid::isBannerAdReady() {
    return SDKCall<bool>("isBannerAdReady");
}
bool ZRBNativeInterfaceAndroid::isInterstitialAdReady() {
    return SDKCall<bool>("isInterstitialAdReady");
}
bool ZRBNativeInterfaceAndroid::isRewardAdReady() {
    return SDKCall<bool>("isRewardAdReady");
}
bool ZRBNativeInterfaceAndroid::isVideoAdReady() {
    return SDKCall<bool>("isVideoAdReady");
}

void ZRBNativeInterfaceAndroid::SetBannerAdCallback(std::shared_ptr<AndroidBannerADZRBAdCallback> pCallback) {
    SDKCall("setBannerAdCallback", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::setInterstitalAdCallback(
    std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) {
    SDKCall("setInterstitalAdCallback", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetRewardAdCallback(std::shared_ptr<AndroidRewardADZRBAdCallback> pCallback) {
    SDKCall("setRewardAdCallback", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::setVideoAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) {
    SDKCall("setVideoAdCallback", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::loadInterstitialAD() {
    SDKCall("loadInterstitialAD");
}
void ZRBNativeInterfaceAndroid::loadRewardAD() {
    SDKCall("loadRewardAD");
}
void ZRBNativeInterfaceAndroid::loadVideoAD() {
    SDKCall("loadVideoAD");
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName) {
    SDKCall("onEvent", pEventName);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName, const std::string& pKey01,
                                        const std::string& pValue01) {
    SDKCall("onEvent", pEventName, pKey01, pValue01);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName, const std::string& pKey01,
                                        const std::string& pValue01, const std::string& pKey02,
                                        const std::string& pValue02) {
    SDKCall("onEvent", pEventName, pKey01, pValue01, pKey02, pValue02);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName,
                                        const std::map<std::string, std::string>& pEventDic) {
    SDKCall("onEvent", pEventName, pEventDic);
}
void ZRBNativeInterfaceAndroid::LevelStart(const std::string& pLevelId) {
    SDKCall("levelStart", pLevelId);
}
void ZRBNativeInterfaceAndroid::LevelEnd(const std::string& pLevelId, StageResult pResult) {
    SDKCall("levelEnd", pLevelId, static_cast<int>(pResult));
}
void ZRBNativeInterfaceAndroid::LogTrackingEvent(TrackingEventType pType) {
    SDKCall("LogTrackingEvent", static_cast<int>(pType));
}

int ZRBNativeInterfaceAndroid::GetConfigInt(const std::string& pKey, int pDefault) {
    ZRBDebugger::LogDebugf("int _key : {} , _default : {}", pKey, pDefault);
    return SDKCall<int>("getConfigInt", pKey, pDefault);
}
std::string ZRBNativeInterfaceAndroid::GetConfigString(const std::string& pKey, const std::string& pDefault) {
    ZRBDebugger::LogDebugf("string _key : {} , _default : {}", pKey, pDefault);
    return SDKCall<std::string>("getConfigString", pKey, pDefault);
}
bool ZRBNativeInterfaceAndroid::GetConfigBool(const std::string& pKey, bool pDefault) {
    ZRBDebugger::LogDebugf("bool _key : {} , _default : {}", pKey, ZRBDebugger::BoolText(pDefault));
    return SDKCall<bool>("getConfigBool", pKey, pDefault);
}

void ZRBNativeInterfaceAndroid::Review() {
    SDKCall("review");
}
void ZRBNativeInterfaceAndroid::OpenPrivacyURL() {
    SDKCall("openPrivacy");
}
void ZRBNativeInterfaceAndroid::OpenUserTermURL() {
    SDKCall("openAgreement");
}
void ZRBNativeInterfaceAndroid::OpenPolicyPop() {
    SDKCall("openPrivacyDialog");
}
void ZRBNativeInterfaceAndroid::OpenMoreGame() {
    SDKCall("moreGames");
}
void ZRBNativeInterfaceAndroid::shake(int pShakeType, float pIntensity) {
    SDKCall("shake", ShakeValue(pShakeType, pIntensity));
}
void ZRBNativeInterfaceAndroid::cancelShake() {
    SDKCall("cancelShake");
}
void ZRBNativeInterfaceAndroid::dialogTips(const std::string& pTitleStr, const std::string& /*pContentStr*/) {
    SDKCall("dialogTips", pTitleStr);
}
void ZRBNativeInterfaceAndroid::openUrlBrowser(const std::string& pUrl) {
    SDKCall("openUrlBrowser", pUrl);
}
void ZRBNativeInterfaceAndroid::openWebUrl(const std::string& pUrl) {
    SDKCall("openWebUrl", pUrl);
}
void ZRBNativeInterfaceAndroid::toast(const std::string& pText) {
    SDKCall("dialogTips", pText);
}
void ZRBNativeInterfaceAndroid::pushMsg() {
    SDKCall("pushMsg");
}
void ZRBNativeInterfaceAndroid::SetLogEnable(bool pEnable) {
    SDKCall("setEnableLog", pEnable);
}
void ZRBNativeInterfaceAndroid::ShareTxt(const std::string& pText) {
    SDKCall("localShareTxt", pText);
}
void ZRBNativeInterfaceAndroid::RegistAPNS() {}
void ZRBNativeInterfaceAndroid::RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                                   const std::string& pFireDate, int pBadge,
                                                   const std::string& pTitle, const std::string& pSubTitle) {
    SDKCall("registNotification", pNotiId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}
void ZRBNativeInterfaceAndroid::RemoveAllNotifications() {
    SDKCall("removeAllNotifications");
}
void ZRBNativeInterfaceAndroid::RemoveNotification(const std::string& pNotiId) {
    SDKCall("removeNotification", pNotiId);
}
void ZRBNativeInterfaceAndroid::SetSDKCommonCallback(std::shared_ptr<AndroidZRBCommonCalllback> pCallback) {
    SDKCall("setZrbCallback", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetUserSourceCallback(
    std::shared_ptr<AndroidZRBUserSourceCalllback> pCallback) {
    SDKCall("getUserSource", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetUserSourceCallback(
    std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) {
    SDKCall("getUserSource", MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetFunctionSwitchCalllback(
    const std::vector<FunctionType>& pKeys, std::shared_ptr<AndroidFunctionSwitchCalllback> pCallback) {
    SDKCall("setGameSwitchListener", FunctionSwitchKeys(pKeys),
            MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}

} // namespace Zorbel
