#pragma once

#include <string>

namespace Zorbel {

/// The SDK's user-source answer with the campaign (Java interface idal.UserSourceCallbackWithType); runs
/// on the SDK's thread.
class AndroidZRBUserSourceCalllbackWithCampaignName {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.UserSourceCallbackWithType";

    /// Runs and clears the listener with the campaign name, on the calling thread.
    void onResult(bool pIsOrganic, const std::string& pUserSource, const std::string& pCampaignName);
};

} // namespace Zorbel
