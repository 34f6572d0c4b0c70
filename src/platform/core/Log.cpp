/*
 * Sends log lines to stderr and to the registered sinks, and lets a capture record them in memory.
 * A line must pass the global switch, then one mutex is held while the console level decides on
 * printing and the sinks receive the line whatever its level. The switch, console level and
 * counters are atomics, so they can be read without that mutex. A capture is itself a sink: it
 * registers when built, copies lines under its own mutex and unregisters when destroyed.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <strings.h>

namespace rk {

namespace {

struct LogState {
    std::mutex Mutex;
    std::vector<std::pair<int, Log::Sink>> Sinks;
    int NextId = 1;
    std::atomic<bool> Enabled{true};
    std::atomic<int> ConsoleLevel{static_cast<int>(LogLevel::Info)};
    // Mirrors Sinks.size() so that Wants can test for sinks without taking the mutex; whatever
    // changes Sinks must update it too.
    std::atomic<int> SinkCount{0};
    std::atomic<int64_t> Errors{0};
};

LogState& State() {
    // Never destroyed: threads the engine does not own (an SDK's) may log while the process exits.
    static auto* sState = new LogState();
    return *sState;
}

const char* Prefix(LogLevel pLevel) {
    switch (pLevel) {
    case LogLevel::Debug:
        return "[debug] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    default:
        return "";
    }
}

} // namespace

bool ParseLogLevel(std::string_view pText, LogLevel& pOut) {
    static const std::pair<const char*, LogLevel> NAMES[] = {{"debug", LogLevel::Debug},
                                                             {"info", LogLevel::Info},
                                                             {"warning", LogLevel::Warning},
                                                             {"error", LogLevel::Error},
                                                             {"off", LogLevel::Off}};
    for (const auto& [name, level] : NAMES) {
        // The sizes must match first, because strncasecmp over pText.size() characters alone would
        // take "warn" for "warning" and an empty text for "debug". pOut keeps its old value when
        // no name matches.
        if (pText.size() == std::char_traits<char>::length(name) &&
            strncasecmp(pText.data(), name, pText.size()) == 0) {
            pOut = level;
            return true;
        }
    }
    return false;
}

bool Log::Wants(LogLevel pLevel) {
    LogState& s = State();
    if (!s.Enabled.load(std::memory_order_relaxed)) return false;
    // One sink is enough to make every level wanted, since sinks ignore the console level. With no
    // sink and the default level Info (1), Debug (0) is not wanted and Warning (2) is.
    return s.SinkCount.load(std::memory_order_relaxed) > 0 ||
           static_cast<int>(pLevel) >= s.ConsoleLevel.load(std::memory_order_relaxed);
}

void Log::Write(LogLevel pLevel, std::string_view pMessage) {
    LogState& s = State();
    if (!s.Enabled.load(std::memory_order_relaxed)) return;
    if (pLevel == LogLevel::Error) s.Errors.fetch_add(1, std::memory_order_relaxed);
    // One lock for console and sinks keeps lines from different threads whole and in one order.
    std::lock_guard lock(s.Mutex);
    if (static_cast<int>(pLevel) >= s.ConsoleLevel.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(pLevel), static_cast<int>(pMessage.size()), pMessage.data());
    }
    // Sinks run with the mutex held, so a sink must not log, add or remove sinks: a std::mutex
    // cannot be locked again by the thread that holds it.
    for (auto& [id, sink] : s.Sinks)
        sink(pLevel, pMessage);
}

void Log::SetEnabled(bool pEnabled) {
    State().Enabled = pEnabled;
}
bool Log::IsEnabled() {
    return State().Enabled;
}
void Log::SetConsoleLevel(LogLevel pLevel) {
    State().ConsoleLevel = static_cast<int>(pLevel);
}
int64_t Log::ErrorCount() {
    return State().Errors.load(std::memory_order_relaxed);
}

LogLevel Log::ConsoleLevel() {
    return static_cast<LogLevel>(State().ConsoleLevel.load());
}

int Log::AddSink(Sink pSink) {
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    // Ids count up and are not reused after a removal, so an old id cannot remove a later sink.
    int id = s.NextId++;
    s.Sinks.emplace_back(id, std::move(pSink));
    s.SinkCount = static_cast<int>(s.Sinks.size());
    return id;
}

void Log::RemoveSink(int pId) {
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    std::erase_if(s.Sinks, [pId](const auto& entry) { return entry.first == pId; });
    s.SinkCount = static_cast<int>(s.Sinks.size());
}

LogCapture::LogCapture() {
    mSinkId = Log::AddSink([this](LogLevel pLevel, std::string_view pText) {
        std::lock_guard lock(mMutex);
        mLines.push_back({pLevel, std::string(pText)});
    });
}

LogCapture::~LogCapture() {
    // RemoveSink takes the log's mutex, so it waits for a Write that is still calling this sink.
    // After it returns, no writer can reach mLines or mMutex and they can be freed.
    Log::RemoveSink(mSinkId);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const auto& line : mLines)
        out.push_back(line.Text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel pLevel) const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const auto& line : mLines)
        if (line.Level == pLevel) out.push_back(line.Text);
    return out;
}

bool LogCapture::Contains(std::string_view pFragment) const {
    return Count(pFragment) > 0;
}

int LogCapture::Count(std::string_view pFragment) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mLines.begin(), mLines.end(), [&](const Line& line) {
        return line.Text.find(pFragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
}

} // namespace rk
