/*
 * Logs the SDK's common answer and hands it to a listener that is used once.
 */
#include "sdkbridge/AndroidZRBCommonCalllback.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

void AndroidZRBCommonCalllback::onCall(int pCode, const std::string& pMsg) {
    ZRBDebugger::LogDebugf("ZRBCallback onCall, code : {} , msg : {}", pCode, pMsg);
    // Take empties the slot first, so a second onCall only logs unless a listener was stored
    // again.
    if (ZRBCommonAction listener = ZRBSDKCallback::mZRBCommonCallback.Take())
        ZRBSDKCallback::RunOnCallingThread("onCall",
                                           [&] { listener(static_cast<CommonCallbackCode>(pCode), pMsg); });
}

} // namespace Zorbel
