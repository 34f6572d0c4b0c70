#include "sdkbridge/AndroidFunctionSwitchCalllback.h"

#include "sdkbridge/FunctionType.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

void AndroidFunctionSwitchCalllback::onFunctionSwitchResult(const std::string& pFunctionKey,
                                                            bool pFunctionSwitch) {
    FunctionType function{};
    if (!TryParseEnum(pFunctionKey, function)) {
        // This runs on the SDK's thread: a key from a newer SDK must not take the process down.
        ZRBDebugger::LogErrorf(
            "onFunctionSwitchResult : the function key '{}' names no FunctionType; ignored", pFunctionKey);
        return;
    }
    if (ZRBFunctionSwitchAction listener = ZRBSDKCallback::mFunctionSwitchCalllback.Get())
        ZRBSDKCallback::RunOnCallingThread("onFunctionSwitchResult",
                                           [&] { listener(function, pFunctionSwitch); });
}

} // namespace Zorbel
