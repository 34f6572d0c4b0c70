#pragma once

// What every fuzz target shares: a quiet log and a headless engine built once per process.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rk::fuzz {

/// No log output: a line per input would slow the fuzzer a hundredfold and bury its own report.
inline void QuietLog() {
    Log::SetEnabled(false);
}

/// One engine for the whole run, with an in-memory preference store. Never destroyed: at exit the
/// object registry it needs may already be gone (statics die in reverse order), and the process ends.
inline Engine& SharedEngine() {
    static Engine* engine = [] {
        PlayerPrefs::Use(nullptr);
        return new Engine();
    }();
    return *engine;
}

inline std::string Text(const uint8_t* pData, size_t pSize) {
    return std::string(reinterpret_cast<const char*>(pData), pSize);
}

} // namespace rk::fuzz
