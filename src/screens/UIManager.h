#pragma once

#include "foundation/S_MonoSingleton.h"
#include "foundation/TypeName.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "screens/BasePanel.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

/// The root of the game scene's screens: finds panels by type, opens and closes them and counts how many
/// it has open; hands out the on-screen joystick and the UI camera.
class UIManager : public S_MonoSingleton<UIManager> {
public:
    /// The panel of type T among the manager's descendants (inactive ones too); the first answer for T,
    /// an empty one included, is remembered for the scene's life.
    template <class T>
    T* GetUI() {
        const std::type_index key(typeid(T));
        auto it = mUIDic.find(key);
        if (it == mUIDic.end())
            it = mUIDic.emplace(key, rk::Ref<BasePanel>(GetComponentInChildren<T>(true))).first;
        return static_cast<T*>(it->second.Get());
    }
    /// GetUI, then the panel's Open, then one more layer; null (logged) when there is no such panel.
    template <class T>
    T* OpenUI() {
        T* panel = GetUI<T>();
        if (panel == nullptr) {
            MissingPanel(TypeName<T>(), "open");
            return nullptr;
        }
        panel->Open();
        AddUILayer();
        return panel;
    }
    /// GetUI, then the panel's Close, then one layer less; null (logged) when there is no such panel.
    template <class T>
    T* CloseUI() {
        T* panel = GetUI<T>();
        if (panel == nullptr) {
            MissingPanel(TypeName<T>(), "close");
            return nullptr;
        }
        panel->Close();
        ReduceUILayer();
        return panel;
    }

    /// True while more panels were opened through the manager than closed.
    bool IsUICovered() const { return mUILayerCount > 0; }
    int UILayerCount() const { return mUILayerCount; }
    void AddUILayer() { ++mUILayerCount; }
    void ReduceUILayer() { --mUILayerCount; }

    /// The camera of the canvas on the manager's object (taken when first found, then remembered).
    rk::Camera* UICamera();
    /// The first active on-screen joystick among the manager's descendants, or null.
    rk::Joystick* GetJoyStick() const;

protected:
    void Initialize() override;

private:
    void MissingPanel(const std::string& pType, const char* pWhat);

    rk::Ref<rk::Camera> mUICamera;
    int mUILayerCount = 0;
    std::unordered_map<std::type_index, rk::Ref<BasePanel>> mUIDic;
};
