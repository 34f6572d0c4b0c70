#pragma once

#include "foundation/SingletonHost.h"
#include "foundation/TypeName.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

#include <string>

namespace Zorbel {

/// Base of the bridge's process-wide components: Instance finds an existing T in the loaded scenes or
/// creates one on a fresh object named after T that survives scene loads. T is the derived class itself.
template <class T>
class ZRBSingleton : public rk::Behaviour {
public:
    /// The one T; null only when no engine is running (no object can be created then).
    static T* Instance() {
        if (T* cached = mInstance.Get()) return cached;
        rk::Engine* engine = rk::Engine::Current();
        if (engine == nullptr) return nullptr;
        mInstance = FindLoaded(*engine);
        if (T* found = mInstance.Get()) return found;
        return CreateSingletonHost<T>(HostName(), mInstance);
    }

protected:
    /// Runs once, when the component is created, before any other use of it.
    virtual void OnInstanceCreate() {}

    void Awake() override { OnInstanceCreate(); }

private:
    static T* FindLoaded(rk::Engine& pEngine) {
        for (rk::Scene* scene : {pEngine.ActiveScene(), pEngine.PersistentScene()}) {
            if (scene == nullptr) continue;
            for (rk::GameObject* root : scene->GetRootGameObjects())
                if (T* found = root->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    }

    // T's name without its namespace ("ZRBSDKManager").
    static std::string HostName() {
        const std::string& full = TypeName<T>();
        const size_t colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

    static inline rk::Ref<T> mInstance;
};

} // namespace Zorbel
