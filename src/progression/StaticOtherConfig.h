#pragma once

#include <atomic>

/// Settings of the SDK bridge itself.
class StaticOtherConfig {
public:
    /// The bridge's log switch; atomic because the SDK's callback threads read it while logging.
    static inline std::atomic<bool> IsDebugLog{true};
    /// The level at which the review prompt may appear on the first login.
    static inline int FirstLoginPopLevel = 3;
    /// The level at which the review prompt may appear on later logins.
    static inline int OtherLoginPopLevel = 3;
};
