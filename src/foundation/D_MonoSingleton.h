#pragma once

#include "foundation/SingletonHost.h"
#include "foundation/TypeName.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// Base of the managers that outlive every scene: the first read of Instance creates the component on a
/// fresh host object that survives scene loads. T is the derived class itself.
template <class T>
class D_MonoSingleton : public rk::Behaviour {
public:
    /// The one T, created on first access on a host named "MonoSingleton:" + T's type name; null only
    /// when no engine is running (the host cannot be created then).
    static T* Instance() {
        if (T* existing = mInstance.Get()) return existing;
        return CreateSingletonHost<T>("MonoSingleton:" + TypeName<T>(), mInstance);
    }

protected:
    /// The derived class's own set-up; runs once, when the component is created.
    virtual void Initialize() {}

    void Awake() final { Initialize(); }
    /// A derived override must call this.
    void OnDestroy() override {
        if (mInstance.Get() == this) mInstance = nullptr;
    }

private:
    static inline rk::Ref<T> mInstance;
};
