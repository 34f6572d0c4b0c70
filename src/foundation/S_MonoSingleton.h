#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

/// Base of the managers placed in a scene by hand: the first copy the scene creates registers itself and
/// dies with the scene; any later copy removes its whole host object. T is the derived class itself.
template <class T>
class S_MonoSingleton : public rk::Behaviour {
public:
    /// The registered T, or null before its scene has created it and after it was destroyed.
    static T* Instance() { return mInstance.Get(); }

protected:
    /// The derived class's own set-up; runs once, for the registered copy only.
    virtual void Initialize() {}

    void Awake() final {
        T* registered = mInstance.Get();
        if (registered != nullptr && registered != this) {
            // The host goes at the end of the frame; switching it off now keeps the copy and its neighbours
            // from starting or updating in the meantime.
            rk::GameObject* host = gameObject();
            rk::Object::Destroy(host);
            host->SetActive(false);
            return;
        }
        mInstance = static_cast<T*>(this);
        Initialize();
    }
    /// A derived override must call this.
    void OnDestroy() override {
        if (mInstance.Get() == this) mInstance = nullptr;
    }

private:
    static inline rk::Ref<T> mInstance;
};
