/*
 * Connects native callback handlers to the Java interfaces the SDK calls back on. Constructing an
 * AndroidJavaCallback names the Java interface for the proxy base, stores the handler, then picks
 * the BindHandler overload for the handler's type, which registers one lambda per Java method. A
 * later call from Java is looked up by method name and forwarded with its arguments to the
 * handler. The names and parameter lists here have to agree with SdkJavaMethods::IMPLEMENTED.
 */
#include "sdkbridge/android/AndroidJavaCallbacks.h"

#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"

namespace Zorbel {

namespace {

// The banner, interstitial and video handlers share the ad interface.
template <class H>
void BindAdMethods(rk::JavaProxy& pProxy, const std::shared_ptr<H>& pHandler) {
    // Each lambda copies the shared_ptr, so the handler lives at least as long as the registered
    // lambdas.
    pProxy.On("onClosed", [pHandler] { pHandler->onClosed(); });
    pProxy.On("onClicked", [pHandler] { pHandler->onClicked(); });
    pProxy.On("onSkip", [pHandler] { pHandler->onSkip(); });
    pProxy.On("onLoaded", [pHandler] { pHandler->onLoaded(); });
    // Parameter order follows the Java descriptor (ILjava/lang/String;)V: the code first, then the
    // message.
    pProxy.On("onLoadFail",
              [pHandler](int pCode, const std::string& pMsg) { pHandler->onLoadFail(pCode, pMsg); });
    pProxy.On("onShow", [pHandler] { pHandler->onShow(); });
    pProxy.On("onShowFail",
              [pHandler](int pCode, const std::string& pMsg) { pHandler->onShowFail(pCode, pMsg); });
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidProxyCallback>& pHandler) {
    pProxy.On("onInitSuccess", [pHandler] { pHandler->onInitSuccess(); });
    pProxy.On("onInitFail", [pHandler] { pHandler->onInitFail(); });
    pProxy.On("onPause", [pHandler] { pHandler->onPause(); });
    pProxy.On("onResume", [pHandler] { pHandler->onResume(); });
    pProxy.On("pauseGame", [pHandler] { pHandler->pauseGame(); });
    pProxy.On("resumeGame", [pHandler] { pHandler->resumeGame(); });
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidBannerADZRBAdCallback>& pHandler) {
    BindAdMethods(pProxy, pHandler);
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidInterADZRBAdCallback>& pHandler) {
    BindAdMethods(pProxy, pHandler);
}

// Adds onReward to the shared ad methods, because the reward interface declares it on top of them.
void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidRewardADZRBAdCallback>& pHandler) {
    BindAdMethods(pProxy, pHandler);
    // Here the message comes before the code, the reverse of onLoadFail, as in
    // (Ljava/lang/String;IZ)V.
    pProxy.On("onReward", [pHandler](const std::string& pMsg, int pCode, bool pIsReward) {
        pHandler->onReward(pMsg, pCode, pIsReward);
    });
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidZRBCommonCalllback>& pHandler) {
    pProxy.On("onCall", [pHandler](int pCode, const std::string& pMsg) { pHandler->onCall(pCode, pMsg); });
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidZRBUserSourceCalllback>& pHandler) {
    pProxy.On("onResult", [pHandler](bool pIsOrganic, const std::string& pSource) {
        pHandler->onResult(pIsOrganic, pSource);
    });
}

// Same Java method name as the overload above, but on another interface and with a third argument,
// the campaign.
void BindHandler(rk::JavaProxy& pProxy,
                 const std::shared_ptr<AndroidZRBUserSourceCalllbackWithCampaignName>& pHandler) {
    pProxy.On("onResult",
              [pHandler](bool pIsOrganic, const std::string& pSource, const std::string& pCampaign) {
                  pHandler->onResult(pIsOrganic, pSource, pCampaign);
              });
}

void BindHandler(rk::JavaProxy& pProxy, const std::shared_ptr<AndroidFunctionSwitchCalllback>& pHandler) {
    pProxy.On("onFunctionSwitchResult",
              [pHandler](const std::string& pKey, bool pOn) { pHandler->onFunctionSwitchResult(pKey, pOn); });
}

} // namespace

std::string AndroidJavaInterfaceName(std::string_view pRootPackage, std::string_view pRelative) {
    std::string name(pRootPackage);
    // An empty root adds no dot: "com.x.sdk" and "idal.IZRBAdCallback" give
    // "com.x.sdk.idal.IZRBAdCallback", while an empty root gives "idal.IZRBAdCallback".
    if (!name.empty()) name += '.';
    name += pRelative;
    return name;
}

template <class H>
AndroidJavaCallback<H>::AndroidJavaCallback(std::string_view pRootPackage, std::shared_ptr<H> pHandler)
    : rk::JavaProxy(AndroidJavaInterfaceName(pRootPackage, H::JAVA_INTERFACE)),
      mHandler(std::move(pHandler)) {
    // Uses mHandler because pHandler has been moved from by now. A null handler leaves the proxy
    // without registered methods.
    if (mHandler) BindHandler(*this, mHandler);
}

// The constructor is defined in this source file, so other files can link only against the handler
// types instantiated here. A new handler type needs a BindHandler overload above and a line here.
template class AndroidJavaCallback<AndroidProxyCallback>;
template class AndroidJavaCallback<AndroidBannerADZRBAdCallback>;
template class AndroidJavaCallback<AndroidInterADZRBAdCallback>;
template class AndroidJavaCallback<AndroidRewardADZRBAdCallback>;
template class AndroidJavaCallback<AndroidZRBCommonCalllback>;
template class AndroidJavaCallback<AndroidZRBUserSourceCalllback>;
template class AndroidJavaCallback<AndroidZRBUserSourceCalllbackWithCampaignName>;
template class AndroidJavaCallback<AndroidFunctionSwitchCalllback>;

} // namespace Zorbel
