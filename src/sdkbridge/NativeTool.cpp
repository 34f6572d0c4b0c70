/*
 * Forwards vibrations to the SDK facade and stores the callback of a share request.
 */
#include "sdkbridge/NativeTool.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKManager.h"

namespace Zorbel {

void NativeTool::Shake(int pType, float pIntensity) {
    ZRBSDKManager* manager = ZRBSDKManager::Instance();
    // Without a facade the request is dropped with an error line instead of dereferencing null.
    if (manager == nullptr) {
        ZRBDebugger::LogError(
            "NativeTool.Shake : no engine is running, so there is no SDK facade; no vibration");
        return;
    }
    manager->Shake(pType, pIntensity);
}

void NativeTool::Share(const std::string& /*pTitle*/, const std::string& /*pUrl*/,
                       std::function<void(bool)> pResultDel) {
    // Each request replaces the callback before it.
    mShareResultDel = std::move(pResultDel);
}

} // namespace Zorbel
