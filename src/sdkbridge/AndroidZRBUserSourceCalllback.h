#pragma once

#include <string>

namespace Zorbel {

/// The SDK's user-source answer (Java interface idal.UserSourceCallback); runs on the SDK's thread.
class AndroidZRBUserSourceCalllback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.UserSourceCallback";

    /// Runs and clears the user-source listener, on the calling thread.
    void onResult(bool pIsOrganic, const std::string& pUserSource);
};

} // namespace Zorbel
