/*
 * Holds the table of Java methods that cross the bridge, in both directions, and turns its entries
 * into names JNI can look up. Each constant pairs a Java name with a descriptor in which the SDK's
 * package is left as "{root}", so the same table serves whatever root package is in use. A caller
 * passes a constant to ClassName or ResolvedDescriptor together with the root, and uses the result
 * for an exact lookup. The constants are also gathered in CALLED, and the callback methods that
 * Java invokes are listed in IMPLEMENTED, so a change to a signature has to be made here and in
 * the code that passes or receives the arguments.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Zorbel {

/// One Java method of the SDK with its exact JNI descriptor. The class is named below the SDK's root package
/// ("AUOK", "idal.IZRBAdCallback"); in the descriptor "{root}" stands for that package, slashed.
struct SdkJavaMethod {
    // The entries are initialised by position, so the order of these fields is part of the table's
    // format. The views point at string literals, which live as long as the program.
    std::string_view Class;
    std::string_view Name;
    std::string_view Descriptor;
    // True for GET_INSTANCE, which is called on the class itself; the other entries leave it false
    // and are called on the object that getInstance returns.
    bool Static = false;
};

/// The SDK's Java methods as the SDK declares them: every call the bridge makes names one of these, and
/// is looked up by exactly its descriptor, so a signature that drifts fails loudly instead of being matched
/// to some other compatible method.
namespace SdkJavaMethods {

// The class that declares each method in CALLED, relative to the root package.
inline constexpr std::string_view ENTRY = "AUOK";

// Has to succeed before the rest can be used, since it supplies the object they are called on.
inline constexpr SdkJavaMethod GET_INSTANCE{ENTRY, "getInstance", "()L{root}/AUOK;", true};
// The argument is a proxy for an AndroidProxyCallback handler, whose onInitSuccess or onInitFail
// brings the SDK's answer.
inline constexpr SdkJavaMethod INIT{ENTRY, "init", "(L{root}/idal/IZRBProxyCallback;)V"};
inline constexpr SdkJavaMethod GET_CHANNEL{ENTRY, "getChannel", "()Ljava/lang/String;"};
inline constexpr SdkJavaMethod PURCHASED_REMOVE_ADS{ENTRY, "purchasedRemoveAds", "()V"};
inline constexpr SdkJavaMethod SET_ENGINE_SDK_VERSION{ENTRY, "setEngineSDKVersion",
                                                      "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod HIDE_NATIVE{ENTRY, "hideNative", "()V"};
inline constexpr SdkJavaMethod IS_NATIVE_READY{ENTRY, "isNativeReady", "()Z"};
// The string is the ad position; the four floats are the rectangle's X, Y, width and height, in
// that order.
inline constexpr SdkJavaMethod SHOW_NATIVE{ENTRY, "showNative", "(Ljava/lang/String;FFFF)V"};
// The int is the alignment code that BannerAlignCode produces.
inline constexpr SdkJavaMethod SHOW_BANNER_AD{ENTRY, "showBannerAd", "(I)V"};
inline constexpr SdkJavaMethod HIDE_BANNER_AD{ENTRY, "hideBannerAd", "()V"};
inline constexpr SdkJavaMethod SHOW_INTERSTITIAL_AD{ENTRY, "showInterstitialAd", "()V"};
// Overloads the entry above under the same Java name, so only the descriptor tells the two apart.
// The int carries the IVADType value.
inline constexpr SdkJavaMethod SHOW_INTERSTITIAL_AD_AT{ENTRY, "showInterstitialAd", "(Ljava/lang/String;I)V"};
inline constexpr SdkJavaMethod SHOW_REWARD_AD{ENTRY, "showRewardAd", "(Ljava/lang/String;I)V"};
// Overload with a HashMap as third argument, for the extra event pairs.
inline constexpr SdkJavaMethod SHOW_REWARD_AD_WITH_EVENT{ENTRY, "showRewardAd",
                                                         "(Ljava/lang/String;ILjava/util/HashMap;)V"};
inline constexpr SdkJavaMethod SET_SHOW_SDK_REWARD_TIPS{ENTRY, "setShowSDKRewardTips", "(Z)V"};
inline constexpr SdkJavaMethod SHOW_VIDEO_AD{ENTRY, "showVideoAd", "(Ljava/lang/String;I)V"};
inline constexpr SdkJavaMethod IS_BANNER_AD_READY{ENTRY, "isBannerAdReady", "()Z"};
inline constexpr SdkJavaMethod IS_INTERSTITIAL_AD_READY{ENTRY, "isInterstitialAdReady", "()Z"};
inline constexpr SdkJavaMethod IS_REWARD_AD_READY{ENTRY, "isRewardAdReady", "()Z"};
inline constexpr SdkJavaMethod IS_VIDEO_AD_READY{ENTRY, "isVideoAdReady", "()Z"};
inline constexpr SdkJavaMethod SET_BANNER_AD_CALLBACK{ENTRY, "setBannerAdCallback",
                                                      "(L{root}/idal/IZRBAdCallback;)V"};
// The Java name really is spelled "Interstital" here, unlike "showInterstitialAd". Lookup is by
// exact name, so correcting the spelling would make the lookup fail.
inline constexpr SdkJavaMethod SET_INTERSTITAL_AD_CALLBACK{ENTRY, "setInterstitalAdCallback",
                                                           "(L{root}/idal/IZRBAdCallback;)V"};
// Takes the reward interface, which has onReward, where the banner, interstitial and video setters
// take IZRBAdCallback.
inline constexpr SdkJavaMethod SET_REWARD_AD_CALLBACK{ENTRY, "setRewardAdCallback",
                                                      "(L{root}/idal/IZRBRewardADCallback;)V"};
// Takes the plain ad interface, so no onReward can arrive through this callback.
inline constexpr SdkJavaMethod SET_VIDEO_AD_CALLBACK{ENTRY, "setVideoAdCallback",
                                                     "(L{root}/idal/IZRBAdCallback;)V"};
// The load methods end in a capital "AD", unlike the show methods; Java names are case-sensitive.
inline constexpr SdkJavaMethod LOAD_INTERSTITIAL_AD{ENTRY, "loadInterstitialAD", "()V"};
inline constexpr SdkJavaMethod LOAD_REWARD_AD{ENTRY, "loadRewardAD", "()V"};
inline constexpr SdkJavaMethod LOAD_VIDEO_AD{ENTRY, "loadVideoAD", "()V"};
// The four onEvent entries share one Java name and differ in their parameters: the name alone, one
// key and value, two keys and values, or a map.
inline constexpr SdkJavaMethod ON_EVENT{ENTRY, "onEvent", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod ON_EVENT_ONE_PAIR{ENTRY, "onEvent",
                                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
// Five strings: the event name, then key, value, key, value.
inline constexpr SdkJavaMethod ON_EVENT_TWO_PAIRS{
    ENTRY, "onEvent",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod ON_EVENT_MAP{ENTRY, "onEvent", "(Ljava/lang/String;Ljava/util/HashMap;)V"};
inline constexpr SdkJavaMethod LEVEL_START{ENTRY, "levelStart", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod LEVEL_END{ENTRY, "levelEnd", "(Ljava/lang/String;I)V"};
// Starts with a capital letter, unlike its neighbours, and must stay so for the lookup.
inline constexpr SdkJavaMethod LOG_TRACKING_EVENT{ENTRY, "LogTrackingEvent", "(I)V"};
// Key and default go in and an int comes out. The result type the caller asks for has to match the
// letter after the parenthesis, here I.
inline constexpr SdkJavaMethod GET_CONFIG_INT{ENTRY, "getConfigInt", "(Ljava/lang/String;I)I"};
inline constexpr SdkJavaMethod GET_CONFIG_STRING{ENTRY, "getConfigString",
                                                 "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"};
inline constexpr SdkJavaMethod GET_CONFIG_BOOL{ENTRY, "getConfigBool", "(Ljava/lang/String;Z)Z"};
inline constexpr SdkJavaMethod REVIEW{ENTRY, "review", "()V"};
inline constexpr SdkJavaMethod OPEN_PRIVACY{ENTRY, "openPrivacy", "()V"};
inline constexpr SdkJavaMethod OPEN_AGREEMENT{ENTRY, "openAgreement", "()V"};
inline constexpr SdkJavaMethod OPEN_PRIVACY_DIALOG{ENTRY, "openPrivacyDialog", "()V"};
inline constexpr SdkJavaMethod MORE_GAMES{ENTRY, "moreGames", "()V"};
// J is a 64-bit Java long, so type and intensity arrive folded into one number.
inline constexpr SdkJavaMethod SHAKE{ENTRY, "shake", "(J)V"};
inline constexpr SdkJavaMethod CANCEL_SHAKE{ENTRY, "cancelShake", "()V"};
// Serves both dialogTips and toast on the native side.
inline constexpr SdkJavaMethod DIALOG_TIPS{ENTRY, "dialogTips", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod OPEN_URL_BROWSER{ENTRY, "openUrlBrowser", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod OPEN_WEB_URL{ENTRY, "openWebUrl", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod PUSH_MSG{ENTRY, "pushMsg", "()V"};
inline constexpr SdkJavaMethod SET_ENABLE_LOG{ENTRY, "setEnableLog", "(Z)V"};
inline constexpr SdkJavaMethod LOCAL_SHARE_TXT{ENTRY, "localShareTxt", "(Ljava/lang/String;)V"};
// The int, the badge, is the fourth argument, between three strings and two more.
inline constexpr SdkJavaMethod REGIST_NOTIFICATION{
    ENTRY, "registNotification",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod REMOVE_ALL_NOTIFICATIONS{ENTRY, "removeAllNotifications", "()V"};
inline constexpr SdkJavaMethod REMOVE_NOTIFICATION{ENTRY, "removeNotification", "(Ljava/lang/String;)V"};
inline constexpr SdkJavaMethod SET_ZRB_CALLBACK{ENTRY, "setZrbCallback", "(L{root}/idal/ZRBCalllback;)V"};
// The two getUserSource entries differ only in the callback interface: this one's onResult has two
// arguments, the next one's has three.
inline constexpr SdkJavaMethod GET_USER_SOURCE{ENTRY, "getUserSource", "(L{root}/idal/UserSourceCallback;)V"};
inline constexpr SdkJavaMethod GET_USER_SOURCE_WITH_TYPE{ENTRY, "getUserSource",
                                                         "(L{root}/idal/UserSourceCallbackWithType;)V"};
// The string holds the switch keys; the answers come back through onFunctionSwitchResult.
inline constexpr SdkJavaMethod SET_GAME_SWITCH_LISTENER{
    ENTRY, "setGameSwitchListener", "(Ljava/lang/String;L{root}/idal/GameFunctionSwitchCallback;)V"};

/// Every method the bridge calls on the SDK.
inline constexpr std::array CALLED = {
    GET_INSTANCE,
    INIT,
    GET_CHANNEL,
    PURCHASED_REMOVE_ADS,
    SET_ENGINE_SDK_VERSION,
    HIDE_NATIVE,
    IS_NATIVE_READY,
    SHOW_NATIVE,
    SHOW_BANNER_AD,
    HIDE_BANNER_AD,
    SHOW_INTERSTITIAL_AD,
    SHOW_INTERSTITIAL_AD_AT,
    SHOW_REWARD_AD,
    SHOW_REWARD_AD_WITH_EVENT,
    SET_SHOW_SDK_REWARD_TIPS,
    SHOW_VIDEO_AD,
    IS_BANNER_AD_READY,
    IS_INTERSTITIAL_AD_READY,
    IS_REWARD_AD_READY,
    IS_VIDEO_AD_READY,
    SET_BANNER_AD_CALLBACK,
    SET_INTERSTITAL_AD_CALLBACK,
    SET_REWARD_AD_CALLBACK,
    SET_VIDEO_AD_CALLBACK,
    LOAD_INTERSTITIAL_AD,
    LOAD_REWARD_AD,
    LOAD_VIDEO_AD,
    ON_EVENT,
    ON_EVENT_ONE_PAIR,
    ON_EVENT_TWO_PAIRS,
    ON_EVENT_MAP,
    LEVEL_START,
    LEVEL_END,
    LOG_TRACKING_EVENT,
    GET_CONFIG_INT,
    GET_CONFIG_STRING,
    GET_CONFIG_BOOL,
    REVIEW,
    OPEN_PRIVACY,
    OPEN_AGREEMENT,
    OPEN_PRIVACY_DIALOG,
    MORE_GAMES,
    SHAKE,
    CANCEL_SHAKE,
    DIALOG_TIPS,
    OPEN_URL_BROWSER,
    OPEN_WEB_URL,
    PUSH_MSG,
    SET_ENABLE_LOG,
    LOCAL_SHARE_TXT,
    REGIST_NOTIFICATION,
    REMOVE_ALL_NOTIFICATIONS,
    REMOVE_NOTIFICATION,
    SET_ZRB_CALLBACK,
    GET_USER_SOURCE,
    GET_USER_SOURCE_WITH_TYPE,
    SET_GAME_SWITCH_LISTENER,
};

/// The methods of the SDK's callback interfaces the bridge implements with its proxies (the SDK calls them).
inline constexpr std::array IMPLEMENTED = {
    SdkJavaMethod{"idal.IZRBProxyCallback", "onInitSuccess", "()V"},
    SdkJavaMethod{"idal.IZRBProxyCallback", "onInitFail", "()V"},
    SdkJavaMethod{"idal.IZRBProxyCallback", "onPause", "()V"},
    SdkJavaMethod{"idal.IZRBProxyCallback", "onResume", "()V"},
    SdkJavaMethod{"idal.IZRBProxyCallback", "pauseGame", "()V"},
    SdkJavaMethod{"idal.IZRBProxyCallback", "resumeGame", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onClosed", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onClicked", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onSkip", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onLoaded", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onLoadFail", "(ILjava/lang/String;)V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onShow", "()V"},
    SdkJavaMethod{"idal.IZRBAdCallback", "onShowFail", "(ILjava/lang/String;)V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onClosed", "()V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onClicked", "()V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onSkip", "()V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onLoaded", "()V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onLoadFail", "(ILjava/lang/String;)V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onShow", "()V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onShowFail", "(ILjava/lang/String;)V"},
    SdkJavaMethod{"idal.IZRBRewardADCallback", "onReward", "(Ljava/lang/String;IZ)V"},
    SdkJavaMethod{"idal.ZRBCalllback", "onCall", "(ILjava/lang/String;)V"},
    SdkJavaMethod{"idal.UserSourceCallback", "onResult", "(ZLjava/lang/String;)V"},
    SdkJavaMethod{"idal.UserSourceCallbackWithType", "onResult", "(ZLjava/lang/String;Ljava/lang/String;)V"},
    SdkJavaMethod{"idal.GameFunctionSwitchCallback", "onFunctionSwitchResult", "(Ljava/lang/String;Z)V"},
};

/// The descriptor with "{root}" replaced by the root package (dotted or slashed), slashed.
inline std::string ResolvedDescriptor(const SdkJavaMethod& pMethod, std::string_view pRootPackage) {
    // Works on a copy because descriptors need slashes where Java source uses dots: "com.x.sdk"
    // becomes "com/x/sdk". A root already slashed passes through unchanged.
    std::string root(pRootPackage);
    for (char& c : root)
        if (c == '.') c = '/';
    constexpr std::string_view TOKEN = "{root}";
    std::string out;
    // Enough room for one token per descriptor, which is the most an entry in the tables has, so
    // the appends below do not reallocate.
    out.reserve(pMethod.Descriptor.size() + root.size());
    std::string_view rest = pMethod.Descriptor;
    // With "()L{root}/AUOK;" the token is found at 3, so "()L" and the root are appended and 9
    // characters are dropped, leaving "/AUOK;". The result is "()Lcom/x/sdk/AUOK;". The inserted
    // root is never searched again, and each pass shortens the rest, so the loop ends.
    for (size_t at = rest.find(TOKEN); at != std::string_view::npos; at = rest.find(TOKEN)) {
        out += rest.substr(0, at);
        out += root;
        rest.remove_prefix(at + TOKEN.size());
    }
    // Appends what follows the last token, or the whole descriptor when it has none, as with
    // "()V".
    out += rest;
    return out;
}

/// The class's dotted name under the root package ("com.x.sdk.AUOK").
inline std::string ClassName(const SdkJavaMethod& pMethod, std::string_view pRootPackage) {
    std::string name(pRootPackage);
    // Without this test an empty root would give a name with a leading dot.
    if (!name.empty()) name += '.';
    name += pMethod.Class;
    return name;
}

} // namespace SdkJavaMethods

} // namespace Zorbel
