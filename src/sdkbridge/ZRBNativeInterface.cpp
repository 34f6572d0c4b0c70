#include "sdkbridge/ZRBNativeInterface.h"

#include "sdkbridge/ZRBNativeInterfaceDefault.h"

#include <cmath>

namespace Zorbel {

namespace {

std::unique_ptr<ZRBNativeInterface>& Slot() {
    static std::unique_ptr<ZRBNativeInterface> sInstance;
    return sInstance;
}

// The layer used when none was installed. The JNI layer lives in a library above this one, so the app
// installs it (always on Android, on desktop when an SDK class path is given) before the bridge starts.
std::unique_ptr<ZRBNativeInterface> CreatePlatformInterface() {
    return std::make_unique<ZRBNativeInterfaceDefault>();
}

} // namespace

ZRBNativeInterface& ZRBNativeInterface::Instance() {
    std::unique_ptr<ZRBNativeInterface>& slot = Slot();
    if (slot == nullptr) slot = CreatePlatformInterface();
    return *slot;
}

void ZRBNativeInterface::SetInstance(std::unique_ptr<ZRBNativeInterface> pInstance) {
    Slot() = std::move(pInstance);
}

void ZRBNativeInterface::Init(ZRBAction pInitCallback) {
    ZRBSDKCallback::SetInitCallback(std::move(pInitCallback));
    SetEngineSDKVersion(EngineSDKVersion);
}

void ZRBNativeInterface::SetGameFocusListener(ZRBBoolAction pListener) {
    ZRBSDKCallback::SetGameFocusCallback(std::move(pListener));
}

void ZRBNativeInterface::SetRewardClickListener(ZRBAction pListener) {
    ZRBSDKCallback::SetRewardClickCallback(std::move(pListener));
}

ZRBNativeInterface::NativeAdRect
ZRBNativeInterface::NativeAdRectFromScreenCorners(float pTopLeftX, float pTopLeftY, float pBottomRightX,
                                                  float pBottomRightY, float pScreenHeight) {
    NativeAdRect rect;
    rect.X = pTopLeftX;
    rect.Y = pScreenHeight - pTopLeftY;
    rect.Width = std::fabs(pBottomRightX - pTopLeftX);
    rect.Height = std::fabs(pBottomRightY - pTopLeftY);
    return rect;
}

int64_t ZRBNativeInterface::ShakeValue(int pShakeType, float pIntensity) {
    // Single precision on purpose: the SDK was tuned against exactly this rounding.
    const float scaled = static_cast<float>(pShakeType + 1) * pIntensity * 10.f;
    // A value outside what a 64-bit integer holds cannot be converted; no vibration is that long anyway.
    constexpr float LIMIT = 1e15f;
    const float bounded = std::isfinite(scaled) ? std::fmax(-LIMIT, std::fmin(LIMIT, scaled)) : 0.f;
    const int64_t base = static_cast<int64_t>(std::trunc(bounded));
    return base + 20 * static_cast<int64_t>(pShakeType) * pShakeType;
}

int ZRBNativeInterface::BannerAlignCode(ZRBBannerAlign pAlign) {
    return pAlign == ZRBBannerAlign::BannerCenterTopAlign ? 1 : 2;
}

std::string ZRBNativeInterface::FunctionSwitchKeys(const std::vector<FunctionType>& pKeys) {
    std::string keys;
    for (FunctionType key : pKeys) {
        if (!keys.empty()) keys += '@';
        keys += EnumName(key);
    }
    return keys;
}

} // namespace Zorbel
