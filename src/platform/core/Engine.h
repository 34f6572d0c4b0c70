#pragma once

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rk {

class Scene;
class GameObject;

/// A platform service that takes part in the frame (physics world, tweens, animators, UI, renderer).
/// Systems are called in the order they were created.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the behaviours' FixedUpdate of one physics step (the physics world steps here).
    virtual void OnFixedStep(float /*pDeltaTime*/) {}
    /// Before Start and Update: input and UI events.
    virtual void OnInput() {}
    /// After Update, invokes and coroutines.
    virtual void OnTweens() {}
    virtual void OnAnimators() {}
    /// After LateUpdate: layout and drawing.
    virtual void OnRender() {}
    /// After destructions and scene loads of the frame.
    virtual void OnEndOfFrame() {}
};

/// Settings fixed for an engine's life.
struct EngineOptions {
    /// Real seconds per frame when the caller does not pass a frame time (headless and tests).
    double FixedFrameSeconds = 1.0 / 60.0;
    /// The random seed.
    uint32_t Seed = 0;
    /// Nothing draws the frames: systems skip the work only a renderer reads (render lists, palettes).
    bool Headless = false;
};

/// The frame loop and the owner of scenes, dispatch lists and deferred calls. One engine at a time.
class Engine {
public:
    explicit Engine(EngineOptions pOptions = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that is alive, or null.
    static Engine* Current();

    /// Runs one frame of pRealSeconds (default: the fixed frame time).
    void StepFrame();
    void StepFrame(double pRealSeconds);
    void StepFrames(int pCount);
    /// Steps fixed frames until pRealSeconds of real time have passed.
    void StepSeconds(double pRealSeconds);
    const EngineOptions& Options() const { return mOptions; }
    /// Physics steps run in the last frame.
    int LastFrameFixedSteps() const { return mLastFrameFixedSteps; }
    /// Marks the engine to stop: the loop that drives it ends after the current frame.
    void RequestQuit() { mQuitRequested = true; }
    /// True once RequestQuit was called; StepFrame still runs frames (the driving loop decides).
    bool QuitRequested() const { return mQuitRequested; }
    /// Objects destroyed so far (trees and single components): what holds pointers into the world past a
    /// frame (a draw list) is stale once this changes.
    uint64_t DestroyCount() const { return mDestroyCount; }

    /// The active scene and the one for objects that survive loads.
    Scene* ActiveScene() const { return mActiveScene.get(); }
    Scene* PersistentScene() const { return mPersistentScene.get(); }
    /// Builds and activates a scene now, replacing the active one; false when it cannot be built
    /// (the old scene then stays).
    bool LoadSceneImmediate(const std::string& pName);
    /// Asks for a scene load at the end of this frame.
    void RequestSceneLoad(std::string pName);

    /// The system of type S, created on first use.
    template <class S>
    S& GetSystem() {
        auto it = mSystemIndex.find(std::type_index(typeid(S)));
        if (it != mSystemIndex.end()) return static_cast<S&>(*mSystems[it->second]);
        auto system = std::make_unique<S>();
        S& ref = *system;
        mSystemIndex.emplace(std::type_index(typeid(S)), mSystems.size());
        mSystems.push_back(std::move(system));
        return ref;
    }
    template <class S>
    S* FindSystem() {
        auto it = mSystemIndex.find(std::type_index(typeid(S)));
        return it == mSystemIndex.end() ? nullptr : static_cast<S*>(mSystems[it->second].get());
    }

    /// Number of live coroutines and pending invokes (for tests and diagnostics).
    size_t CoroutineCount() const;
    size_t InvokeCount() const;

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend struct RoutineAwaiter;

    struct InvokeEntry {
        ObjectHandle Owner;
        Behaviour* Target;
        std::string Name;
        double FireTime;
        float RepeatRate;
        uint64_t Order;
        std::function<void()> Action;
        bool Cancelled = false;
    };
    struct CoroutineEntry {
        uint64_t Id;
        ObjectHandle Owner;
        Behaviour* Target;
        Coroutine::Handle Frame;
    };
    struct DelayedDestroy {
        ObjectHandle Target;
        double FireTime;
    };

    // Lifecycle, called by GameObject and Behaviour.
    void OnComponentActivated(Component* pComponent);
    void OnComponentDeactivated(Component* pComponent);
    void OnBehaviourEnabledChanged(Behaviour* pBehaviour, bool pEnabled);
    void Unregister(Behaviour* pBehaviour);
    void RequestDestroy(Object* pObject, float pDelay);
    void DestroyNow(Object* pObject);
    void DestroyTree(GameObject* pRoot);
    /// OnDestroy, once, for a component that awoke.
    static void DeliverOnDestroy(Component* pComponent);
    /// Takes every behaviour of the tree out of the dispatch lists, the start queue and deferred calls.
    void UnregisterTree(GameObject* pObject);
    void DestroyAllIn(Scene& pScene);

    // Deferred calls.
    void AddInvoke(Behaviour* pOwner, std::string_view pName, float pDelay, float pRepeat,
                   std::function<void()> pAction);
    void CancelInvokes(const Behaviour* pOwner, std::optional<std::string_view> pName);
    bool HasInvoke(const Behaviour* pOwner, std::optional<std::string_view> pName) const;
    CoroutineHandle StartRoutine(Behaviour* pOwner, Coroutine pRoutine);
    void StopRoutine(uint64_t pId);
    void StopRoutinesOf(const Behaviour* pOwner);
    bool IsRoutineRunning(uint64_t pId) const;
    /// Resumes one coroutine; false when it has finished (the entry is then dropped by the caller).
    bool ResumeRoutine(CoroutineEntry& pEntry);

    // Frame phases.
    void RunFixedStep();
    void RunStarts();
    void RunUpdates(std::vector<Behaviour*>& pList, void (Engine::*pCall)(Behaviour*));
    void CallUpdate(Behaviour* pBehaviour);
    void CallLateUpdate(Behaviour* pBehaviour);
    void CallFixedUpdate(Behaviour* pBehaviour);
    void RunInvokes();
    void RunCoroutines(bool pFixedPhase);
    void EndOfFrame();
    static void Compact(std::vector<Behaviour*>& pList, int Behaviour::*pSlot);

    EngineOptions mOptions;
    std::unique_ptr<Scene> mActiveScene;
    std::unique_ptr<Scene> mPersistentScene;
    std::vector<std::unique_ptr<EngineSystem>> mSystems;
    std::unordered_map<std::type_index, size_t> mSystemIndex;

    std::vector<Behaviour*> mStartQueue;
    std::vector<Behaviour*> mUpdateList;
    std::vector<Behaviour*> mLateUpdateList;
    std::vector<Behaviour*> mFixedUpdateList;
    bool mListsDirty = false;

    // A deque keeps entries in place while a firing call schedules more, so calls run where they lie.
    std::deque<InvokeEntry> mInvokes;
    uint64_t mInvokeOrder = 0;
    std::vector<CoroutineEntry> mCoroutines;
    uint64_t mNextRoutineId = 1;

    std::vector<ObjectHandle> mPendingDestroy;
    uint64_t mDestroyCount = 0;
    std::vector<DelayedDestroy> mDelayedDestroy;
    std::optional<std::string> mPendingSceneLoad;
    int mLastFrameFixedSteps = 0;
    bool mQuitRequested = false;
};

} // namespace rk
