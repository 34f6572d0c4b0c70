/*
 * Logs where the user came from and passes it to a listener that is used once.
 */
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

void AndroidZRBUserSourceCalllback::onResult(bool pIsOrganic, const std::string& pUserSource) {
    ZRBDebugger::LogDebugf("ZRBCallback onCall, isOrganic : {} , userSource : {}",
                           ZRBDebugger::BoolText(pIsOrganic), pUserSource);
    // The slot is already empty while the listener runs, so a listener stored from inside it is
    // kept.
    if (ZRBUserSourceAction listener = ZRBSDKCallback::mZRBUserSourceCallback.Take())
        ZRBSDKCallback::RunOnCallingThread("onResult", [&] { listener(pIsOrganic, pUserSource); });
}

} // namespace Zorbel
