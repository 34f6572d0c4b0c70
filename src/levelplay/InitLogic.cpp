#include "levelplay/InitLogic.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "progression/GameManager.h"
#include "progression/ZRBParams.h"
#include "sdkbridge/ZRBSDKManager.h"

void InitLogic::Start() {
    rk::Device::SetMultiTouchEnabled(false);
    rk::Device::SetTargetFrameRate(60);
    // The bridge knows no game parameter: it takes the defaults over from the table handed to it.
    Zorbel::ZRBBridgeConfig::OnlineParamDic = ZRBParams::OnlineParamDic();
    // The callback is static: the start-up scene may be gone by the time a slow SDK answers.
    Zorbel::ZRBSDKManager::Instance()->InitSDK(&InitLogic::EnterGame);
}

void InitLogic::EnterGame() {
    rk::Log::Info("InitLogic: the SDK bridge is ready; loading the scene \"Game\"");
    GameManager::Instance()->LoadLevel();
}
