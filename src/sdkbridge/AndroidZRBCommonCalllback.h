#pragma once

#include <string>

namespace Zorbel {

/// The SDK's common answer (Java interface idal.ZRBCalllback); runs on the SDK's thread.
class AndroidZRBCommonCalllback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.ZRBCalllback";

    /// Runs and clears the common listener with the code and message, on the calling thread.
    void onCall(int pCode, const std::string& pMsg);
};

} // namespace Zorbel
