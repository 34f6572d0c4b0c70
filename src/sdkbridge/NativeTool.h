#pragma once

#include <functional>
#include <string>

namespace Zorbel {

/// The game's entry for device services.
class NativeTool {
public:
    /// The result callback of the last Share request; nothing ever calls it.
    static inline std::function<void(bool)> mShareResultDel;

    /// A vibration through the SDK facade; the game's light vibration is Shake(1, 1).
    static void Shake(int pType, float pIntensity);
    /// Keeps pResultDel and starts nothing: text is shared through ZRBSDKManager::Share.
    static void Share(const std::string& pTitle, const std::string& pUrl,
                      std::function<void(bool)> pResultDel);
};

} // namespace Zorbel
