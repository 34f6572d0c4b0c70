#pragma once

#include "platform/java/JavaProxy.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zorbel {

/// The Java side of one of the bridge's callback handlers: a proxy implementing <root>.<interface> whose
/// every method forwards to the handler (which logs on the calling thread, then delivers queued or direct).
/// H is one of the Android*Callback handler classes.
template <class H>
class AndroidJavaCallback : public rk::JavaProxy {
public:
    /// pRootPackage is the SDK's root Java package; the interface is H::JAVA_INTERFACE below it.
    AndroidJavaCallback(std::string_view pRootPackage, std::shared_ptr<H> pHandler);
    const std::shared_ptr<H>& Handler() const { return mHandler; }

private:
    std::shared_ptr<H> mHandler;
};

/// A new proxy for the handler (std::make_shared, so Java can keep it alive).
template <class H>
std::shared_ptr<AndroidJavaCallback<H>> MakeAndroidJavaCallback(std::string_view pRootPackage,
                                                                std::shared_ptr<H> pHandler) {
    return std::make_shared<AndroidJavaCallback<H>>(pRootPackage, std::move(pHandler));
}

/// The full Java name of a handler's interface under the root package.
std::string AndroidJavaInterfaceName(std::string_view pRootPackage, std::string_view pRelative);

} // namespace Zorbel
