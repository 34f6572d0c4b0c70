#pragma once

#include "foundation/TypeName.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

/// Base of the managers that outlive every scene: the first read of Instance creates the component on a
/// fresh host object that survives scene loads. T is the derived class itself.
template <class T>
class D_MonoSingleton : public rk::Behaviour {
public:
    /// The one T, created on first access on a host named "MonoSingleton:" + T's type name; null only
    /// when no engine is running (the host cannot be created then).
    static T* Instance() {
        if (T* existing = mInstance.Get()) return existing;
        rk::GameObject* host = rk::GameObject::Create("MonoSingleton:" + TypeName<T>());
        if (host == nullptr) return nullptr;
        rk::Object::DontDestroyOnLoad(host);
        rk::Transform* pose = host->transform();
        pose->SetLocalPosition(glm::vec3(0.f));
        pose->SetLocalEulerAngles(glm::vec3(0.f));
        pose->SetLocalScale(glm::vec3(1.f));
        // The host is inactive while the component is attached, so the slot is filled before Awake runs
        // Initialize: an Initialize that reads Instance gets this component instead of recursing into a
        // second host.
        host->SetActive(false);
        T* component = host->AddComponent<T>();
        mInstance = component;
        host->SetActive(true);
        return mInstance.Get();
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
