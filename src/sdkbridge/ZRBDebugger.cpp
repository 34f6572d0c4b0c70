/*
 * Puts the bridge's own switch in front of the engine log for debug and warning lines, while
 * errors bypass it.
 */
#include "sdkbridge/ZRBDebugger.h"

#include "platform/core/Log.h"
#include "sdkbridge/ZRBBridgeConfig.h"

#include <string>

namespace Zorbel {

bool ZRBDebugger::IsLogOn() {
    // Relaxed order is enough because the flag stands alone and publishes no other data.
    return ZRBBridgeConfig::IsDebugLog.load(std::memory_order_relaxed);
}

void ZRBDebugger::LogDebug(std::string_view pContent) {
    if (IsLogOn()) rk::Log::Info(pContent);
}

void ZRBDebugger::LogWarning(std::string_view pContent) {
    if (IsLogOn()) rk::Log::Warning(pContent);
}

void ZRBDebugger::LogError(std::string_view pContent) {
    std::string line = "[Error] ";
    line += pContent;
    rk::Log::Error(line);
}

void ZRBDebugger::SetEngineLogger(bool pEnable) {
    rk::Log::SetEnabled(pEnable);
}

} // namespace Zorbel
