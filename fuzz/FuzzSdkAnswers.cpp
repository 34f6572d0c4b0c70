// Answers that come from the publisher's SDK: remote tuning values (the role offer order, switches,
// numbers) and function-switch keys. A newer or broken SDK may send any text.
#include "FuzzSupport.h"

#include "app/Registration.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/device/Device.h"
#include "progression/GameManager.h"
#include "progression/ZRBParamKey.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/RecordingNativeInterface.h"
#include "sdkbridge/ZRBSDKManager.h"

namespace {

// Does not own the object: ownership goes to SetInstance, and this pointer only lets each run
// change the answers. It is valid only while that instance stays installed.
test::RecordingNativeInterface* gNative = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::InstallContentLoaders();
    RegisterAllTypes();
    rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
    rk::fuzz::SharedEngine();
    auto native = std::make_unique<test::RecordingNativeInterface>();
    // Taken before the move, which leaves the unique_ptr null.
    gNative = native.get();
    Zorbel::ZRBNativeInterface::SetInstance(std::move(native));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string text = rk::fuzz::Text(pData, pSize);
    // The process serves many inputs, so calls recorded for the previous one are dropped first.
    gNative->Calls.clear();
    gNative->StringAnswer = text;
    // The first byte maps to -128..127, so 'A' (65) gives -63; empty input gives 0. The same bytes
    // also serve as the text answer.
    gNative->IntAnswer = pSize > 0 ? static_cast<int>(pData[0]) - 128 : 0;
    gNative->BoolAnswer = pSize > 1 && (pData[1] & 1) != 0;

    GameManager* game = GameManager::Instance();
    (void)game->SkinIDList();
    (void)game->NextUnlockedRoleID();
    Zorbel::ZRBSDKManager* sdk = Zorbel::ZRBSDKManager::Instance();
    (void)sdk->GetConfigBool(ZRBParamKey::LockEnemy);
    (void)sdk->GetConfigBool(ZRBParamKey::BulletTime);
    (void)sdk->GetConfigInt(ZRBParamKey::SkinIDList);

    Zorbel::AndroidFunctionSwitchCalllback functionSwitch;
    // The flag follows the length's parity, so empty input passes true.
    functionSwitch.onFunctionSwitchResult(text, pSize % 2 == 0);
    (void)rk::Device::ParseLocale(text);
    // Clears stored preferences so that one input's values do not carry over into the next.
    rk::PlayerPrefs::Store().DeleteAll();
    return 0;
}
