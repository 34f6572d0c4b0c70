#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk::test {

/// What every Recorder (and the tests' coroutines) saw, in order; cleared for each test.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> sEvents;
    return sEvents;
}

/// A behaviour that logs each callback as "Callback:label" and can run a hook in any of them.
/// Hooks run after the line is logged. Hooks that run at teardown (OnDisable, OnDestroy) must not
/// capture the test body's locals: the fixture's engine outlives them.
class Recorder : public Behaviour {
public:
    using Hook = std::function<void(Recorder&)>;
    explicit Recorder(std::string pLabel = "") : mLabel(std::move(pLabel)) {}

    /// The label given at construction, else the object's name.
    std::string Label() const { return mLabel.empty() ? name() : mLabel; }

    Hook DelAwake, DelOnEnable, DelStart, DelUpdate, DelLateUpdate, DelFixedUpdate, DelOnDisable,
        DelOnDestroy;

protected:
    void Awake() override { Record("Awake", DelAwake); }
    void OnEnable() override { Record("OnEnable", DelOnEnable); }
    void Start() override { Record("Start", DelStart); }
    void Update() override { Record("Update", DelUpdate); }
    void LateUpdate() override { Record("LateUpdate", DelLateUpdate); }
    void FixedUpdate() override { Record("FixedUpdate", DelFixedUpdate); }
    void OnDisable() override { Record("OnDisable", DelOnDisable); }
    void OnDestroy() override { Record("OnDestroy", DelOnDestroy); }

private:
    void Record(const char* pWhat, const Hook& pHook) {
        Events().push_back(std::string(pWhat) + ":" + Label());
        if (pHook) pHook(*this);
    }
    std::string mLabel;
};

/// Adds a component built from the arguments (so it can be set up before Awake runs).
template <class T, class... A>
T* Add(GameObject* pObject, A&&... pArgs) {
    return static_cast<T*>(pObject->AddComponent(std::make_unique<T>(std::forward<A>(pArgs)...)));
}

/// One fresh engine per test, with the process-wide state the core keeps reset around it.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        ResetGlobals();
        mEngine = std::make_unique<Engine>();
    }
    ~EngineFixture() override {
        mEngine.reset();
        ResetGlobals();
    }

    static void ResetGlobals() {
        Events().clear();
        MainThreadQueue::Instance().Clear();
        SceneManager::SetBuilder(nullptr);
        SceneManager::SetBuildScenes({});
        Log::SetEnabled(true);
    }

    /// A new object at the scene root or under pParent (local pose kept), optionally made inactive.
    static GameObject* Make(std::string pName, GameObject* pParent = nullptr, bool pActive = true) {
        GameObject* go = GameObject::Create(std::move(pName));
        if (pParent != nullptr) go->transform()->SetParent(pParent->transform(), false);
        if (!pActive) go->SetActive(false);
        return go;
    }

    /// Adds a Recorder; pSetup runs before it is attached (set hooks, disable it).
    static Recorder* AddRecorder(GameObject* pObject, std::string pLabel = "",
                                 const Recorder::Hook& pSetup = {}) {
        auto recorder = std::make_unique<Recorder>(std::move(pLabel));
        if (pSetup) pSetup(*recorder);
        return static_cast<Recorder*>(pObject->AddComponent(std::move(recorder)));
    }

    /// The events whose callback name is one of pWhat ("Start", "Update", ...), in order.
    static std::vector<std::string> EventsOf(std::initializer_list<std::string_view> pWhat) {
        std::vector<std::string> out;
        for (const std::string& e : Events()) {
            const std::string_view callback = std::string_view(e).substr(0, e.find(':'));
            for (std::string_view w : pWhat)
                if (callback == w) out.push_back(e);
        }
        return out;
    }

    /// The events logged from now on (everything before is dropped).
    static void ClearEvents() { Events().clear(); }

    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
