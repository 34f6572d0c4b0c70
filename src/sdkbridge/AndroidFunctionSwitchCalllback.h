#pragma once

#include <string>

namespace Zorbel {

/// The SDK's function-switch answers (Java interface idal.GameFunctionSwitchCallback); runs on the SDK's
/// thread and keeps the listener, so each key may be reported again.
class AndroidFunctionSwitchCalllback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.GameFunctionSwitchCallback";

    /// Tells the listener the switch of the function named pFunctionKey; a key naming no function is
    /// logged as an error and ignored.
    void onFunctionSwitchResult(const std::string& pFunctionKey, bool pFunctionSwitch);
};

} // namespace Zorbel
