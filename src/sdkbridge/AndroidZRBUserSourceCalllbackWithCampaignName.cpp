/*
 * Does the same as AndroidZRBUserSourceCalllback with a campaign name added, but reads a slot of
 * its own, so a listener stored for one form is not run by the other.
 */
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

void AndroidZRBUserSourceCalllbackWithCampaignName::onResult(bool pIsOrganic, const std::string& pUserSource,
                                                             const std::string& pCampaignName) {
    ZRBDebugger::LogDebugf("ZRBCallback onCall, isOrganic : {} , userSource : {} , campaignName : {}",
                           ZRBDebugger::BoolText(pIsOrganic), pUserSource, pCampaignName);
    // Taking the listener clears the slot; with none stored, the answer is only logged.
    if (ZRBUserSourceCampaignAction listener = ZRBSDKCallback::mZRBUserSourceCallbackWithCampaignName.Take())
        ZRBSDKCallback::RunOnCallingThread("onResult",
                                           [&] { listener(pIsOrganic, pUserSource, pCampaignName); });
}

} // namespace Zorbel
