/*
 * Implements the bridge's SDK interface on Android by calling methods of one Java object, which
 * the constructor fetches through getInstance. Nearly every public method passes an entry of
 * SdkJavaMethods and its arguments to SDKCall, which resolves the descriptor, makes the call and
 * turns a failure into a log line and an empty result. Events travel the other way through proxies
 * made by MakeAndroidJavaCallback. Init registers the ad and common callbacks, starts the SDK and
 * then watches for its answer from the main thread's queue, so start-up goes on even when none
 * comes. The screen converter, the init clock and the init round are shared by all instances.
 */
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
#include "sdkbridge/android/SdkJavaMethods.h"

#include <atomic>
#include <mutex>
#include <string_view>

#ifndef RK_SDK_JAVA_PACKAGE
// Applies only when the build does not define the package. It has to name the package that holds
// AUOK, because class names and descriptors are built from it.
#define RK_SDK_JAVA_PACKAGE "com.roomkick.sdkdouble"
#endif

namespace Zorbel {

namespace {

namespace M = SdkJavaMethods;

// Guards gConverter, so it can be replaced while ShowNativeAd is copying it on another thread.
std::mutex gConverterMutex;
// Empty until SetScreenPointConverter is called; ShowNativeAd then uses the world coordinates
// directly.
std::function<glm::vec2(rk::Camera*, const glm::vec3&)> gConverter;

// What SDKCall returns when a call fails: false for bool, 0 for int, an empty string for
// std::string.
template <class T>
struct Empty {
    static T Value() { return T{}; }
};
// The specialisation lets SDKCall write the same return statement for void, which has no value to
// construct.
template <>
struct Empty<void> {
    static void Value() {}
};

} // namespace

std::string ZRBNativeInterfaceAndroid::DefaultRootPackage() {
    return RK_SDK_JAVA_PACKAGE;
}

// Never leaves a half-made object behind: when the entry object cannot be had, mJo stays null, the
// reason is kept in mConstructionError, and later calls fail one by one with a log line. An empty
// root package selects the default.
ZRBNativeInterfaceAndroid::ZRBNativeInterfaceAndroid(std::string pRootPackage)
    : mRootPackage(pRootPackage.empty() ? DefaultRootPackage() : std::move(pRootPackage)) {
    // The class handle is a local of this block, so it is released on every path.
    auto entryClass = rk::JavaClass::Find(SdkJavaMethods::ClassName(M::GET_INSTANCE, mRootPackage));
    if (!entryClass) {
        mConstructionError = entryClass.Error();
    } else {
        // getInstance is static, so it is called on the class; the remaining SDK methods go
        // through the object it returns.
        auto entry = entryClass.Value().CallStaticExact<rk::JavaObject>(
            M::GET_INSTANCE.Name, SdkJavaMethods::ResolvedDescriptor(M::GET_INSTANCE, mRootPackage));
        if (!entry) {
            // Three failures are told apart: the class is not found, the call itself fails, or the
            // call works but returns null.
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

// Replaces the converter for all instances. An empty function switches the projection off again.
void ZRBNativeInterfaceAndroid::SetScreenPointConverter(
    std::function<glm::vec2(rk::Camera*, const glm::vec3&)> pConverter) {
    std::lock_guard lock(gConverterMutex);
    gConverter = std::move(pConverter);
}

// The common path for SDK calls. R has to match the return type in the descriptor and the
// arguments its parameters, because the lookup is exact. A failure does not reach the caller as an
// error, only as a log line and the empty value.
template <class R, class... A>
R ZRBNativeInterfaceAndroid::SDKCall(const SdkJavaMethod& pMethod, const A&... pArgs) {
    auto result =
        mJo.CallExact<R>(pMethod.Name, SdkJavaMethods::ResolvedDescriptor(pMethod, mRootPackage), pArgs...);
    if (!result) {
        rk::Log::Errorf("SDK call {} failed: {}", pMethod.Name, result.Error());
        return Empty<R>::Value();
    }
    // For void there is no value to take out, so the return is compiled only for other types.
    if constexpr (!std::is_void_v<R>) return std::move(result).Value();
}

// Like SDKCall for void methods, but reports whether the call went through. Init needs this, since
// it must not wait for an answer to a call that never reached the SDK.
template <class... A>
bool ZRBNativeInterfaceAndroid::SDKCallSucceeded(const SdkJavaMethod& pMethod, const A&... pArgs) {
    auto result = mJo.CallExact<void>(pMethod.Name, SdkJavaMethods::ResolvedDescriptor(pMethod, mRootPackage),
                                      pArgs...);
    if (!result) rk::Log::Errorf("SDK call {} failed: {}", pMethod.Name, result.Error());
    return static_cast<bool>(result);
}

namespace {

using InitClock = std::function<std::chrono::steady_clock::time_point()>;

// A function-local static is constructed on first use, so the slot is ready whenever it is asked
// for.
InitClock& InitClockSlot() {
    static InitClock sClock;
    return sClock;
}

std::chrono::steady_clock::time_point InitNow() {
    const InitClock& clock = InitClockSlot();
    // Without a clock set, the steady clock is used, which does not jump when the device's
    // wall-clock time is changed.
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
    // The same answer that ends a normal init, so the game's start-up code needs no separate path
    // for the timeout.
    ZRBSDKCallback::Deliver(ZRBAnswer::InitDone);
}

// Checked once a frame on the main thread, until the answer took the callback or the time is up.
void WatchInitAnswer(uint64_t pRound, std::chrono::steady_clock::time_point pDeadline) {
    // Posting a task instead of blocking keeps the main thread free to deliver the very answer
    // being waited for.
    ZRBSDKCallback::PostToMainThread([pRound, pDeadline] {
        // Two reasons to stop quietly: a newer Init has raised the round, or the callback has
        // already been taken. If Init runs twice, the first watch holds round 1, finds 2 and ends.
        if (pRound != gInitRound.load() || !ZRBSDKCallback::mInitCallback.IsSet()) return;
        if (InitNow() < pDeadline) {
            // Passes on the same absolute deadline, so checking again does not lengthen the wait.
            WatchInitAnswer(pRound, pDeadline);
            return;
        }
        GoOnWithoutInitAnswer(fmt::format("no init answer within {} s",
                                          ZRBNativeInterfaceAndroid::INIT_ANSWER_TIMEOUT.count()));
    });
}

} // namespace

// Set the clock before Init, because the deadline is computed from it there and later compared
// with it; mixing two clocks would make the comparison meaningless. An empty function restores the
// steady clock.
void ZRBNativeInterfaceAndroid::SetInitClock(std::function<std::chrono::steady_clock::time_point()> pClock) {
    InitClockSlot() = std::move(pClock);
}

// The order matters: the init callback is handed over and the event callbacks are registered
// before the SDK is started, so an early answer or event finds its receiver. The game's callback
// is run later from the main thread's queue if the SDK stays silent or cannot be started.
void ZRBNativeInterfaceAndroid::Init(ZRBAction pInitCallback) {
    ZRBDebugger::LogDebug("init ----- 00");
    // Comes first so that the callback is in place before anything can answer it.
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
    // Raised before the SDK is called, so watches from an earlier Init stop acting from here on.
    const uint64_t round = ++gInitRound;
    const bool started = SDKCallSucceeded(
        M::INIT, MakeAndroidJavaCallback(mRootPackage, std::make_shared<AndroidProxyCallback>()));
    ZRBDebugger::LogDebug("init ----- 02");
    if (!started) {
        // The answer cannot come; the callback still runs from the main thread's queue, as an answer would.
        const char* reason = mJo.IsNull() ? "the SDK has no entry object" : "the SDK's init call failed";
        // The lambda keeps only a pointer to the reason, which is fine because both texts are
        // string literals.
        ZRBSDKCallback::PostToMainThread([round, reason] {
            if (round == gInitRound.load()) GoOnWithoutInitAnswer(reason);
        });
        // No watch is started, as the posted task already finishes this init.
        return;
    }
    // The deadline is fixed once, counted from after the init call has returned.
    WatchInitAnswer(round, InitNow() + INIT_ANSWER_TIMEOUT);
}

// An empty string can also mean that the call failed.
std::string ZRBNativeInterfaceAndroid::GetChannel() {
    return SDKCall<std::string>(M::GET_CHANNEL);
}
void ZRBNativeInterfaceAndroid::PurchasedRemoveAds() {
    SDKCall(M::PURCHASED_REMOVE_ADS);
}
void ZRBNativeInterfaceAndroid::SetEngineSDKVersion(const std::string& pVersion) {
    // The first argument is a fixed label; only the version varies.
    SDKCall(M::SET_ENGINE_SDK_VERSION, "EngineSDK", pVersion);
}
void ZRBNativeInterfaceAndroid::RemoveNativeAd() {
    SDKCall(M::HIDE_NATIVE);
}
bool ZRBNativeInterfaceAndroid::IsReadyNativeAd() {
    return SDKCall<bool>(M::IS_NATIVE_READY);
}

// Converts the rectangle's corners to screen points and passes the resulting position and size to
// the SDK. A null rectangle is logged and nothing is shown.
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
        // Copies the converter under the lock and calls it after release, so a slow converter, or
        // one that sets a new converter, cannot block on this mutex.
        std::lock_guard lock(gConverterMutex);
        converter = gConverter;
    }
    auto toScreen = [&](const glm::vec3& pWorld) {
        if (pCam != nullptr && converter) return converter(pCam, pWorld);
        return glm::vec2(pWorld.x, pWorld.y); // a screen overlay's world space is the screen
    };
    if (pCam != nullptr && !converter) {
        static std::atomic<bool> sReported{false};
        // exchange returns the previous value, so the message appears once per process and not on
        // each ad shown.
        if (!sReported.exchange(true))
            rk::Log::Error(
                "ShowNativeAd: no camera projection available; the rectangle is used as drawn on screen");
    }
    // Corners 1 and 3 are diagonal opposites, which is enough to give the position and size of an
    // upright rectangle.
    const glm::vec2 topLeft = toScreen(corners[1]);
    const glm::vec2 bottomRight = toScreen(corners[3]);
    const auto rect = NativeAdRectFromScreenCorners(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y,
                                                    static_cast<float>(rk::Device::ScreenSize().y));
    // These four floats must keep the order of FFFF in the descriptor; a swap would still compile.
    SDKCall(M::SHOW_NATIVE, pAdPos, rect.X, rect.Y, rect.Width, rect.Height);
}

void ZRBNativeInterfaceAndroid::showBannerAd(ZRBBannerAlign pAlign) {
    SDKCall(M::SHOW_BANNER_AD, BannerAlignCode(pAlign));
}
void ZRBNativeInterfaceAndroid::hideBannerAd() {
    SDKCall(M::HIDE_BANNER_AD);
}
void ZRBNativeInterfaceAndroid::showInterstitialAd() {
    SDKCall(M::SHOW_INTERSTITIAL_AD);
}
void ZRBNativeInterfaceAndroid::showInterstitialAd(const std::string& pAdPos, IVADType pType) {
    // The descriptor wants a plain int, so the enum's numeric value is what Java sees. Renumbering
    // IVADType would change the meaning of the call; the same holds for StageResult and
    // TrackingEventType below.
    SDKCall(M::SHOW_INTERSTITIAL_AD_AT, pAdPos, static_cast<int>(pType));
}
void ZRBNativeInterfaceAndroid::showRewardAd(const std::string& pAdPos, int pItemCount) {
    SDKCall(M::SHOW_REWARD_AD, pAdPos, pItemCount);
}
void ZRBNativeInterfaceAndroid::SetShowSDKToast(bool pShow) {
    SDKCall(M::SET_SHOW_SDK_REWARD_TIPS, pShow);
}
void ZRBNativeInterfaceAndroid::showRewardAd(const std::string& pAdPos, int pItemCount,
                                             const std::map<std::string, std::string>& pExtraEvent) {
    // The map matches the java.util.HashMap parameter of this overload.
    SDKCall(M::SHOW_REWARD_AD_WITH_EVENT, pAdPos, pItemCount, pExtraEvent);
}
void ZRBNativeInterfaceAndroid::showVideoAd(const std::string& pAdPos, int pItemCount) {
    SDKCall(M::SHOW_VIDEO_AD, pAdPos, pItemCount);
}
// For this and the other ready checks, false means either not ready or a failed call; the log
// tells them apart.
bool ZRBNativeInterfaceAndroid::isBannerAdReady() {
    return SDKCall<bool>(M::IS_BANNER_AD_READY);
}
bool ZRBNativeInterfaceAndroid::isInterstitialAdReady() {
    return SDKCall<bool>(M::IS_INTERSTITIAL_AD_READY);
}
bool ZRBNativeInterfaceAndroid::isRewardAdReady() {
    return SDKCall<bool>(M::IS_REWARD_AD_READY);
}
bool ZRBNativeInterfaceAndroid::isVideoAdReady() {
    return SDKCall<bool>(M::IS_VIDEO_AD_READY);
}

// The handler's type decides which Java interface the proxy implements, and that has to be the one
// in the setter's descriptor. The same rule holds for the other callback setters.
void ZRBNativeInterfaceAndroid::SetBannerAdCallback(std::shared_ptr<AndroidBannerADZRBAdCallback> pCallback) {
    SDKCall(M::SET_BANNER_AD_CALLBACK, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::setInterstitalAdCallback(
    std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) {
    SDKCall(M::SET_INTERSTITAL_AD_CALLBACK, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetRewardAdCallback(std::shared_ptr<AndroidRewardADZRBAdCallback> pCallback) {
    SDKCall(M::SET_REWARD_AD_CALLBACK, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
// Takes the interstitial handler type, because the video setter expects the same plain ad
// interface. Init does not register this one, so it needs a call of its own.
void ZRBNativeInterfaceAndroid::setVideoAdCallback(std::shared_ptr<AndroidInterADZRBAdCallback> pCallback) {
    SDKCall(M::SET_VIDEO_AD_CALLBACK, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::loadInterstitialAD() {
    SDKCall(M::LOAD_INTERSTITIAL_AD);
}
void ZRBNativeInterfaceAndroid::loadRewardAD() {
    SDKCall(M::LOAD_REWARD_AD);
}
void ZRBNativeInterfaceAndroid::loadVideoAD() {
    SDKCall(M::LOAD_VIDEO_AD);
}
// The onEvent overloads each pick their own table entry, because the exact lookup does not choose
// among Java overloads by the arguments.
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName) {
    SDKCall(M::ON_EVENT, pEventName);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName, const std::string& pKey01,
                                        const std::string& pValue01) {
    SDKCall(M::ON_EVENT_ONE_PAIR, pEventName, pKey01, pValue01);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName, const std::string& pKey01,
                                        const std::string& pValue01, const std::string& pKey02,
                                        const std::string& pValue02) {
    SDKCall(M::ON_EVENT_TWO_PAIRS, pEventName, pKey01, pValue01, pKey02, pValue02);
}
void ZRBNativeInterfaceAndroid::onEvent(const std::string& pEventName,
                                        const std::map<std::string, std::string>& pEventDic) {
    SDKCall(M::ON_EVENT_MAP, pEventName, pEventDic);
}
void ZRBNativeInterfaceAndroid::LevelStart(const std::string& pLevelId) {
    SDKCall(M::LEVEL_START, pLevelId);
}
void ZRBNativeInterfaceAndroid::LevelEnd(const std::string& pLevelId, StageResult pResult) {
    SDKCall(M::LEVEL_END, pLevelId, static_cast<int>(pResult));
}
void ZRBNativeInterfaceAndroid::LogTrackingEvent(TrackingEventType pType) {
    SDKCall(M::LOG_TRACKING_EVENT, static_cast<int>(pType));
}

int ZRBNativeInterfaceAndroid::GetConfigInt(const std::string& pKey, int pDefault) {
    ZRBDebugger::LogDebugf("int _key : {} , _default : {}", pKey, pDefault);
    // The default travels to the SDK as an argument, and the SDK's answer is returned unchanged.
    return SDKCall<int>(M::GET_CONFIG_INT, pKey, pDefault);
}
std::string ZRBNativeInterfaceAndroid::GetConfigString(const std::string& pKey, const std::string& pDefault) {
    ZRBDebugger::LogDebugf("string _key : {} , _default : {}", pKey, pDefault);
    return SDKCall<std::string>(M::GET_CONFIG_STRING, pKey, pDefault);
}
bool ZRBNativeInterfaceAndroid::GetConfigBool(const std::string& pKey, bool pDefault) {
    ZRBDebugger::LogDebugf("bool _key : {} , _default : {}", pKey, ZRBDebugger::BoolText(pDefault));
    return SDKCall<bool>(M::GET_CONFIG_BOOL, pKey, pDefault);
}

void ZRBNativeInterfaceAndroid::Review() {
    SDKCall(M::REVIEW);
}
void ZRBNativeInterfaceAndroid::OpenPrivacyURL() {
    SDKCall(M::OPEN_PRIVACY);
}
void ZRBNativeInterfaceAndroid::OpenUserTermURL() {
    SDKCall(M::OPEN_AGREEMENT);
}
void ZRBNativeInterfaceAndroid::OpenPolicyPop() {
    SDKCall(M::OPEN_PRIVACY_DIALOG);
}
void ZRBNativeInterfaceAndroid::OpenMoreGame() {
    SDKCall(M::MORE_GAMES);
}
void ZRBNativeInterfaceAndroid::shake(int pShakeType, float pIntensity) {
    // The Java method takes a single long, so ShakeValue combines type and intensity into one
    // number first.
    SDKCall(M::SHAKE, ShakeValue(pShakeType, pIntensity));
}
void ZRBNativeInterfaceAndroid::cancelShake() {
    SDKCall(M::CANCEL_SHAKE);
}
void ZRBNativeInterfaceAndroid::dialogTips(const std::string& pTitleStr, const std::string& /*pContentStr*/) {
    // The Java method takes one string, so the title is sent and the content is dropped.
    SDKCall(M::DIALOG_TIPS, pTitleStr);
}
void ZRBNativeInterfaceAndroid::openUrlBrowser(const std::string& pUrl) {
    SDKCall(M::OPEN_URL_BROWSER, pUrl);
}
void ZRBNativeInterfaceAndroid::openWebUrl(const std::string& pUrl) {
    SDKCall(M::OPEN_WEB_URL, pUrl);
}
void ZRBNativeInterfaceAndroid::toast(const std::string& pText) {
    // Goes through the same Java method as dialogTips.
    SDKCall(M::DIALOG_TIPS, pText);
}
void ZRBNativeInterfaceAndroid::pushMsg() {
    SDKCall(M::PUSH_MSG);
}
void ZRBNativeInterfaceAndroid::SetLogEnable(bool pEnable) {
    SDKCall(M::SET_ENABLE_LOG, pEnable);
}
void ZRBNativeInterfaceAndroid::ShareTxt(const std::string& pText) {
    SDKCall(M::LOCAL_SHARE_TXT, pText);
}
// Does nothing here, as APNs is Apple's push service.
void ZRBNativeInterfaceAndroid::RegistAPNS() {}
// Five of the six arguments are strings, so the compiler would not notice two of them swapped; the
// order must stay as the Java method expects it.
void ZRBNativeInterfaceAndroid::RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                                   const std::string& pFireDate, int pBadge,
                                                   const std::string& pTitle, const std::string& pSubTitle) {
    SDKCall(M::REGIST_NOTIFICATION, pNotiId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}
void ZRBNativeInterfaceAndroid::RemoveAllNotifications() {
    SDKCall(M::REMOVE_ALL_NOTIFICATIONS);
}
void ZRBNativeInterfaceAndroid::RemoveNotification(const std::string& pNotiId) {
    SDKCall(M::REMOVE_NOTIFICATION, pNotiId);
}
void ZRBNativeInterfaceAndroid::SetSDKCommonCallback(std::shared_ptr<AndroidZRBCommonCalllback> pCallback) {
    SDKCall(M::SET_ZRB_CALLBACK, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
// Despite its name this calls the Java getUserSource, and the result arrives later through the
// handler's onResult. The handler's type chooses between this overload and the next, which also
// receives the campaign.
void ZRBNativeInterfaceAndroid::SetUserSourceCallback(
    std::shared_ptr<AndroidZRBUserSourceCalllback> pCallback) {
    SDKCall(M::GET_USER_SOURCE, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetUserSourceCallback(
    std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) {
    SDKCall(M::GET_USER_SOURCE_WITH_TYPE, MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}
void ZRBNativeInterfaceAndroid::SetFunctionSwitchCalllback(
    const std::vector<FunctionType>& pKeys, std::shared_ptr<AndroidFunctionSwitchCalllback> pCallback) {
    // The Java method takes one string, so FunctionSwitchKeys turns the list of keys into a single
    // argument.
    SDKCall(M::SET_GAME_SWITCH_LISTENER, FunctionSwitchKeys(pKeys),
            MakeAndroidJavaCallback(mRootPackage, std::move(pCallback)));
}

} // namespace Zorbel
