#pragma once

#include "sdkbridge/ZRBBridgeConfig.h"

#include <atomic>

/// Settings of the SDK bridge itself, as the game names them; the values live with the bridge, which
/// reads them without knowing the game.
class StaticOtherConfig {
public:
    /// The bridge's log switch; atomic because the SDK's callback threads read it while logging.
    static inline std::atomic<bool>& IsDebugLog = Zorbel::ZRBBridgeConfig::IsDebugLog;
    /// The level at which the review prompt may appear on the first login.
    static inline int& FirstLoginPopLevel = Zorbel::ZRBBridgeConfig::FirstLoginPopLevel;
    /// The level at which the review prompt may appear on later logins.
    static inline int& OtherLoginPopLevel = Zorbel::ZRBBridgeConfig::OtherLoginPopLevel;
};
