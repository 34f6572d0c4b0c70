#include "screens/UIManager.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

void UIManager::Initialize() {
    mUIDic.clear();
    mUILayerCount = 0;
}

rk::Camera* UIManager::UICamera() {
    if (mUICamera == nullptr)
        if (const rk::Canvas* canvas = GetComponent<rk::Canvas>()) mUICamera = canvas->worldCamera.Get();
    return mUICamera.Get();
}

rk::Joystick* UIManager::GetJoyStick() const {
    return GetComponentInChildren<rk::Joystick>(false);
}

void UIManager::MissingPanel(const std::string& pType, const char* pWhat) {
    // A missing panel is a scene fault; logging once per call keeps the frame alive.
    rk::Log::Errorf("UIManager: cannot {} the panel {}: there is none under '{}'", pWhat, pType, name());
}
