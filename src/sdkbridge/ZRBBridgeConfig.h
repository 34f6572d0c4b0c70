#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Zorbel {

/// A remote parameter's default: a whole number or a text.
using ZRBParamValue = std::variant<int, std::string>;
/// One remote parameter: its online-configuration key and its default.
using ZRBParamEntry = std::pair<std::string, ZRBParamValue>;

/// What the game hands the bridge: the remote parameters' defaults and the bridge's own settings. The
/// bridge knows no game parameter; the game names these (ZRBParams, StaticOtherConfig) and fills them.
struct ZRBBridgeConfig {
    /// The remote-parameter defaults the core takes over at InitSDK; the game sets them before.
    static inline std::vector<ZRBParamEntry> OnlineParamDic;
    /// The bridge's log switch; atomic because the SDK's callback threads read it while logging.
    static inline std::atomic<bool> IsDebugLog{true};
    /// The level at which the review prompt may appear on the first login.
    static inline int FirstLoginPopLevel = 3;
    /// The level at which the review prompt may appear on later logins.
    static inline int OtherLoginPopLevel = 3;
};

} // namespace Zorbel
