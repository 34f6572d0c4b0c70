#pragma once

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace Zorbel {

/// The bridge's logger: debug and warning lines only while the bridge's log switch is on, errors always.
/// Safe from any thread (the SDK's callbacks log on their own threads).
class ZRBDebugger {
public:
    /// True while the bridge's log switch lets debug and warning lines through.
    static bool IsLogOn();
    /// Writes a plain line while the switch is on.
    static void LogDebug(std::string_view pContent);
    /// Writes a warning line while the switch is on.
    static void LogWarning(std::string_view pContent);
    /// Always writes "[Error] " + pContent as an error line.
    static void LogError(std::string_view pContent);
    /// Switches the engine's whole log output on or off.
    static void SetEngineLogger(bool pEnable);

    /// LogDebug with formatting; the text is only built while the switch is on and the engine log
    /// would print or record the line (some are written every frame).
    template <class... A>
    static void LogDebugf(fmt::format_string<A...> pFormat, A&&... pArgs) {
        if (IsLogOn() && rk::Log::Wants(rk::LogLevel::Info))
            LogDebug(fmt::format(pFormat, std::forward<A>(pArgs)...));
    }
    /// LogError with formatting.
    template <class... A>
    static void LogErrorf(fmt::format_string<A...> pFormat, A&&... pArgs) {
        LogError(fmt::format(pFormat, std::forward<A>(pArgs)...));
    }

    /// A boolean as the bridge writes it in log lines: "True" or "False".
    static constexpr std::string_view BoolText(bool pValue) { return pValue ? "True" : "False"; }
};

} // namespace Zorbel
