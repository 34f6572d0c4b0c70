#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

/// Severity of a log line; `Off` as a minimum level silences everything.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// Parses "debug", "info", "warning", "error" or "off" (case-insensitive); false when unknown.
bool ParseLogLevel(std::string_view pText, LogLevel& pOut);

/// The engine log: plain, warning and error lines, thread-safe, with a global switch and extra sinks.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes a plain line.
    static void Info(std::string_view pMessage) { Write(LogLevel::Info, pMessage); }
    /// Writes a warning line.
    static void Warning(std::string_view pMessage) { Write(LogLevel::Warning, pMessage); }
    /// Writes an error line.
    static void Error(std::string_view pMessage) { Write(LogLevel::Error, pMessage); }
    /// Writes a debug line (hidden at the default console level).
    static void Debug(std::string_view pMessage) { Write(LogLevel::Debug, pMessage); }

    /// Formatting forms; the text is only built when some sink would receive it.
    template <class... A>
    static void Infof(fmt::format_string<A...> pFormat, A&&... pArgs) {
        if (Wants(LogLevel::Info)) Write(LogLevel::Info, fmt::format(pFormat, std::forward<A>(pArgs)...));
    }
    template <class... A>
    static void Debugf(fmt::format_string<A...> pFormat, A&&... pArgs) {
        if (Wants(LogLevel::Debug)) Write(LogLevel::Debug, fmt::format(pFormat, std::forward<A>(pArgs)...));
    }
    template <class... A>
    static void Warningf(fmt::format_string<A...> pFormat, A&&... pArgs) {
        if (Wants(LogLevel::Warning))
            Write(LogLevel::Warning, fmt::format(pFormat, std::forward<A>(pArgs)...));
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> pFormat, A&&... pArgs) {
        if (Wants(LogLevel::Error)) Write(LogLevel::Error, fmt::format(pFormat, std::forward<A>(pArgs)...));
    }

    /// Sends one line to the console and every sink (when the global switch is on).
    static void Write(LogLevel pLevel, std::string_view pMessage);
    /// True when a line of this level would reach the console or a sink.
    static bool Wants(LogLevel pLevel);

    /// The global switch: when off, no line reaches the console or any sink.
    static void SetEnabled(bool pEnabled);
    static bool IsEnabled();
    /// The lowest level printed on the console (sinks see every level).
    static void SetConsoleLevel(LogLevel pLevel);
    static LogLevel ConsoleLevel();

    /// Error lines written so far (while logging is on); a run that logged one did not go well.
    static int64_t ErrorCount();

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink pSink);
    static void RemoveSink(int pId);
};

/// Records every line written while it lives; tests read what was logged.
class LogCapture {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the lines so far, in order.
    std::vector<Line> Lines() const;
    /// The texts of the lines so far (optionally of one level only).
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel pLevel) const;
    /// True when some line's text contains the fragment.
    bool Contains(std::string_view pFragment) const;
    /// How many lines contain the fragment.
    int Count(std::string_view pFragment) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<Line> mLines;
    int mSinkId = -1;
};

} // namespace rk
