#include "platform/core/Engine.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {
Engine* sCurrent = nullptr;
// Clocks are doubles summed frame by frame; this slack keeps "after 2 s" from slipping a frame.
constexpr double TIME_EPSILON = 1e-7;
} // namespace

Engine::Engine(EngineOptions pOptions) : mOptions(pOptions) {
    if (sCurrent != nullptr)
        Log::Error("a second Engine was created while one is alive; the newest one is current");
    sCurrent = this;
    Time::sClock = Time::Clock{};
    Random::InitState(mOptions.Seed);
    Coroutine::PrepareFrames();
    mActiveScene = std::make_unique<Scene>("Untitled", -1);
    mPersistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // The first destruction of a run would otherwise allocate in the middle of play.
    mPendingDestroy.reserve(64);
    mDelayedDestroy.reserve(64);
    // Room for the routines a busy level runs at once: starting one (a room's entrance) then
    // allocates only its own frame.
    mCoroutines.reserve(64);
}

Engine::~Engine() {
    DestroyAllIn(*mActiveScene);
    DestroyAllIn(*mPersistentScene);
    for (auto& entry : mCoroutines)
        if (entry.Frame) entry.Frame.destroy();
    mCoroutines.clear();
    mInvokes.clear();
    while (!mSystems.empty())
        mSystems.pop_back();
    if (sCurrent == this) sCurrent = nullptr;
}

Engine* Engine::Current() {
    return sCurrent;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::StepFrame() {
    StepFrame(mOptions.FixedFrameSeconds);
}

void Engine::StepFrames(int pCount) {
    for (int i = 0; i < pCount; ++i)
        StepFrame();
}

void Engine::StepSeconds(double pRealSeconds) {
    const int frames = static_cast<int>(std::llround(pRealSeconds / mOptions.FixedFrameSeconds));
    StepFrames(frames);
}

void Engine::StepFrame(double pRealSeconds) {
    Time::Clock& clock = Time::sClock;
    const double real = std::max(0.0, pRealSeconds);
    // The clamp keeps a stall (a breakpoint, a slow load) from turning into a burst of game time.
    const double clamped = std::min(real, static_cast<double>(clock.MaximumDeltaTime));
    ++clock.FrameCount;
    clock.UnscaledDeltaTime = static_cast<float>(clamped);
    clock.UnscaledTime += clamped;
    const double scaled = clamped * clock.TimeScale;
    clock.DeltaTime = static_cast<float>(scaled);
    clock.Time += scaled;

    MainThreadQueue::Instance().Drain();

    // The fixed clock follows game time, never the other way round: every step due by now runs, so
    // physics covers exactly the game time that passed and `fixedTime` ends less than one step behind
    // `time`. The clamp above is the only guard against a spiral of slow frames; a cap on the step
    // count (tried first) silently dropped steps at short fixedDeltaTime and let the two clocks drift
    // apart for good after a stall.
    int steps = 0;
    const double fixed = clock.FixedDeltaTime;
    // The same slack as the other game clocks: float time scales and steps (bullet time) would
    // otherwise push a step due at a frame boundary into the next frame. A step taken on that slack
    // lands on `time` itself, so FixedUpdate never reads a time later than the Update after it.
    while (clock.FixedTime + fixed <= clock.Time + TIME_EPSILON) {
        clock.FixedTime = std::min(clock.FixedTime + fixed, clock.Time);
        RunFixedStep();
        ++steps;
    }
    mLastFrameFixedSteps = steps;

    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnInput();
    RunStarts();
    RunUpdates(mUpdateList, &Engine::CallUpdate);
    RunInvokes();
    RunCoroutines(false);
    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnTweens();
    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnAnimators();
    RunUpdates(mLateUpdateList, &Engine::CallLateUpdate);
    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnRender();
    EndOfFrame();
}

void Engine::RunFixedStep() {
    Time::Clock& clock = Time::sClock;
    clock.InFixedStep = true;
    RunUpdates(mFixedUpdateList, &Engine::CallFixedUpdate);
    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnFixedStep(clock.FixedDeltaTime);
    RunCoroutines(true);
    clock.InFixedStep = false;
}

void Engine::RunStarts() {
    // Starts can instantiate objects whose Starts are due this frame too, so the queue may grow here.
    for (size_t i = 0; i < mStartQueue.size(); ++i) {
        Behaviour* b = mStartQueue[i];
        if (b == nullptr) continue;
        mStartQueue[i] = nullptr;
        b->mStartQueued = false;
        if (b->mStarted || !b->isActiveAndEnabled()) continue;
        b->mStarted = true;
        b->Start();
    }
    mStartQueue.clear();
}

void Engine::CallUpdate(Behaviour* pBehaviour) {
    pBehaviour->Update();
}
void Engine::CallLateUpdate(Behaviour* pBehaviour) {
    pBehaviour->LateUpdate();
}
void Engine::CallFixedUpdate(Behaviour* pBehaviour) {
    pBehaviour->FixedUpdate();
}

void Engine::RunUpdates(std::vector<Behaviour*>& pList, void (Engine::*pCall)(Behaviour*)) {
    // Entries added during the loop have not started yet, so the size at entry is the whole work.
    const size_t count = pList.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = pList[i];
        if (b == nullptr || !b->mStarted || !b->mEnabled || !b->gameObject()->activeInHierarchy()) continue;
        (this->*pCall)(b);
    }
    if (mListsDirty) {
        Compact(mUpdateList, &Behaviour::mUpdateSlot);
        Compact(mLateUpdateList, &Behaviour::mLateUpdateSlot);
        Compact(mFixedUpdateList, &Behaviour::mFixedUpdateSlot);
        mListsDirty = false;
    }
}

void Engine::Compact(std::vector<Behaviour*>& pList, int Behaviour::*pSlot) {
    size_t out = 0;
    for (size_t i = 0; i < pList.size(); ++i) {
        Behaviour* b = pList[i];
        if (b == nullptr) continue;
        b->*pSlot = static_cast<int>(out);
        pList[out++] = b;
    }
    pList.resize(out);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::OnComponentActivated(Component* pComponent) {
    // Nothing touches the component after a callback before the handle says it still exists.
    const ObjectHandle handle = pComponent->Handle();
    if (pComponent->mDying) return;
    Behaviour* b = dynamic_cast<Behaviour*>(pComponent);
    if (!pComponent->mAwoken) {
        pComponent->mAwoken = true;
        if (b != nullptr) {
            b->mUpdateSlot = static_cast<int>(mUpdateList.size());
            mUpdateList.push_back(b);
            b->mLateUpdateSlot = static_cast<int>(mLateUpdateList.size());
            mLateUpdateList.push_back(b);
            b->mFixedUpdateSlot = static_cast<int>(mFixedUpdateList.size());
            mFixedUpdateList.push_back(b);
        }
        pComponent->Awake();
        if (!Object::IsAlive(handle) || pComponent->mDestroyRequested) return;
    }
    if (b == nullptr || !b->mEnabled || !b->gameObject()->activeInHierarchy() || b->mEnableDelivered) return;
    b->mEnableDelivered = true;
    b->OnEnable();
    if (Object::IsAlive(handle) && !b->mStarted && !b->mStartQueued) {
        b->mStartQueued = true;
        mStartQueue.push_back(b);
    }
}

void Engine::OnComponentDeactivated(Component* pComponent) {
    Behaviour* b = dynamic_cast<Behaviour*>(pComponent);
    if (b == nullptr || !pComponent->mAwoken) return;
    // Deactivation ends coroutines even of disabled behaviours; invokes go on.
    StopRoutinesOf(b);
    if (b->mEnableDelivered) {
        b->mEnableDelivered = false;
        b->OnDisable();
    }
}

void Engine::OnBehaviourEnabledChanged(Behaviour* pBehaviour, bool pEnabled) {
    if (!pBehaviour->mAwoken || !pBehaviour->gameObject()->activeInHierarchy()) return;
    if (pEnabled) {
        if (pBehaviour->mEnableDelivered || pBehaviour->mDying) return;
        const ObjectHandle handle = pBehaviour->Handle();
        pBehaviour->mEnableDelivered = true;
        pBehaviour->OnEnable();
        if (Object::IsAlive(handle) && !pBehaviour->mStarted && !pBehaviour->mStartQueued) {
            pBehaviour->mStartQueued = true;
            mStartQueue.push_back(pBehaviour);
        }
    } else if (pBehaviour->mEnableDelivered) {
        pBehaviour->mEnableDelivered = false;
        pBehaviour->OnDisable();
    }
}

void Engine::Unregister(Behaviour* pBehaviour) {
    if (pBehaviour->mUpdateSlot >= 0) mUpdateList[static_cast<size_t>(pBehaviour->mUpdateSlot)] = nullptr;
    if (pBehaviour->mLateUpdateSlot >= 0)
        mLateUpdateList[static_cast<size_t>(pBehaviour->mLateUpdateSlot)] = nullptr;
    if (pBehaviour->mFixedUpdateSlot >= 0)
        mFixedUpdateList[static_cast<size_t>(pBehaviour->mFixedUpdateSlot)] = nullptr;
    pBehaviour->mUpdateSlot = pBehaviour->mLateUpdateSlot = pBehaviour->mFixedUpdateSlot = -1;
    mListsDirty = true;
    if (pBehaviour->mStartQueued) {
        std::replace(mStartQueue.begin(), mStartQueue.end(), pBehaviour, static_cast<Behaviour*>(nullptr));
        pBehaviour->mStartQueued = false;
    }
    StopRoutinesOf(pBehaviour);
    CancelInvokes(pBehaviour, std::nullopt);
}

void Engine::RequestDestroy(Object* pObject, float pDelay) {
    if (pObject->mDestroyRequested) return;
    if (dynamic_cast<Transform*>(pObject) != nullptr) {
        Log::Errorf("Destroy: the Transform of '{}' cannot be destroyed on its own; destroy the object",
                    pObject->name());
        return;
    }
    if (pDelay > 0.f) {
        mDelayedDestroy.push_back({pObject->Handle(), Time::sClock.Time + pDelay});
        return;
    }
    pObject->mDestroyRequested = true;
    mPendingDestroy.push_back(pObject->Handle());
}

void Engine::DestroyNow(Object* pObject) {
    if (auto* go = dynamic_cast<GameObject*>(pObject)) {
        DestroyTree(go);
        return;
    }
    auto* component = dynamic_cast<Component*>(pObject);
    if (component == nullptr || component->mDying) return;
    if (dynamic_cast<Transform*>(component) != nullptr) {
        Log::Errorf("Destroy: the Transform of '{}' cannot be destroyed on its own; destroy the object",
                    component->name());
        return;
    }
    ++mDestroyCount;
    component->mDestroyRequested = true;
    component->mDying = true;
    GameObject* owner = component->gameObject();
    const ObjectHandle handle = component->Handle();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->mAwoken) OnComponentDeactivated(b);
        if (!Object::IsAlive(handle)) return;
        Unregister(b);
    }
    DeliverOnDestroy(component);
    if (!Object::IsAlive(handle)) return;
    // Passes over the owner's components hold snapshots, so erasing here shifts nothing under them.
    auto& list = owner->mComponents;
    auto it =
        std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> dying = std::move(*it);
    list.erase(it);
}

namespace {
// Visits every component of a tree, depth-first, each object's own components before its children.
// pVisit may run callbacks that destroy, add or move anything: the walk goes over snapshots, looks
// every entry up again before its turn and stops below an object that has been destroyed.
template <class F>
void ForEachComponentInTree(GameObject* pObject, F& pVisit) {
    const ObjectHandle handle = pObject->Handle();
    {
        const ObjectSnapshot<Component> components(pObject->components());
        for (size_t i = 0; i < components.size(); ++i) {
            if (Component* c = components.Get(i)) pVisit(c);
            if (!Object::IsAlive(handle)) return;
        }
    }
    const ObjectSnapshot<GameObject> children(pObject->children());
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* child = children.Get(i);
        if (child != nullptr && child->parent() == pObject) ForEachComponentInTree(child, pVisit);
        if (!Object::IsAlive(handle)) return;
    }
}
} // namespace

void Engine::DeliverOnDestroy(Component* pComponent) {
    if (!pComponent->mAwoken || pComponent->mDestroyDelivered) return;
    pComponent->mDestroyDelivered = true;
    pComponent->OnDestroy();
}

void Engine::DestroyTree(GameObject* pRoot) {
    if (pRoot->mDying) return;
    ++mDestroyCount;
    const ObjectHandle handle = pRoot->Handle();
    auto mark = [](auto& self, GameObject* go) -> void {
        go->mDestroyRequested = go->mDying = true;
        for (const auto& c : go->mComponents)
            c->mDestroyRequested = c->mDying = true;
        for (const auto& child : go->mChildren)
            self(self, child.get());
    };
    mark(mark, pRoot);
    // OnDisable first for the whole tree, then OnDestroy, as a dying tree stops being active before it
    // goes. The sweep after the deactivation catches what it could not reach: a tree destroyed from an
    // OnDisable of a deactivation still under way is inactive already, with OnDisables still owed.
    if (pRoot->mActiveInHierarchy) pRoot->RefreshActive(false);
    auto disable = [this](Component* c) {
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && b->mEnableDelivered)
            OnComponentDeactivated(b);
    };
    if (Object::IsAlive(handle)) ForEachComponentInTree(pRoot, disable);
    auto destroy = [this](Component* c) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) Unregister(b);
        DeliverOnDestroy(c);
    };
    if (Object::IsAlive(handle)) ForEachComponentInTree(pRoot, destroy);
    if (!Object::IsAlive(handle)) return;
    // What the callbacks added to the tree meanwhile goes without callbacks of its own, but it leaves
    // the dispatch lists first: nothing may point at it once it is freed.
    UnregisterTree(pRoot);
    std::unique_ptr<GameObject> owned = pRoot->DetachFromOwner();
    // A detached tree (a builder's) is owned by its builder, which frees it.
    (void)owned;
}

void Engine::UnregisterTree(GameObject* pObject) {
    // Also for behaviours already unregistered: it is idempotent, and a tree is freed once.
    for (const auto& c : pObject->mComponents)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unregister(b);
    for (const auto& child : pObject->mChildren)
        UnregisterTree(child.get());
}

void Engine::DestroyAllIn(Scene& pScene) {
    std::vector<ObjectHandle> roots;
    roots.reserve(pScene.mRoots.size());
    for (const auto& root : pScene.mRoots)
        roots.push_back(root->Handle());
    for (ObjectHandle h : roots)
        if (auto* go = static_cast<GameObject*>(Object::Resolve(h))) DestroyTree(go);
    // Objects created by OnDestroy callbacks during the unload go without callbacks of their own.
    for (const auto& root : pScene.mRoots)
        UnregisterTree(root.get());
    if (!pScene.mRoots.empty()) ++mDestroyCount;
    pScene.mRoots.clear();
}

void Engine::EndOfFrame() {
    const double now = Time::sClock.Time;
    for (size_t i = 0; i < mDelayedDestroy.size();) {
        if (mDelayedDestroy[i].FireTime <= now + TIME_EPSILON) {
            if (Object* o = Object::Resolve(mDelayedDestroy[i].Target)) RequestDestroy(o, 0.f);
            mDelayedDestroy[i] = mDelayedDestroy.back();
            mDelayedDestroy.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy callbacks may ask for more destructions; they are done in the same pass.
    for (size_t i = 0; i < mPendingDestroy.size(); ++i)
        if (Object* o = Object::Resolve(mPendingDestroy[i])) DestroyNow(o);
    mPendingDestroy.clear();

    if (mPendingSceneLoad) {
        std::string name = std::move(*mPendingSceneLoad);
        mPendingSceneLoad.reset();
        LoadSceneImmediate(name);
    }
    if (mListsDirty) {
        Compact(mUpdateList, &Behaviour::mUpdateSlot);
        Compact(mLateUpdateList, &Behaviour::mLateUpdateSlot);
        Compact(mFixedUpdateList, &Behaviour::mFixedUpdateSlot);
        mListsDirty = false;
    }
    for (size_t i = 0; i < mSystems.size(); ++i)
        mSystems[i]->OnEndOfFrame();
}

void Engine::RequestSceneLoad(std::string pName) {
    mPendingSceneLoad = std::move(pName);
}

bool Engine::LoadSceneImmediate(const std::string& pName) {
    const SceneManager::Builder& builder = SceneManager::GetBuilder();
    if (!builder) {
        Log::Errorf("scene '{}' cannot be loaded: no scene builder is installed", pName);
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!builder(pName, roots)) {
        Log::Errorf("scene '{}' could not be loaded; the current scene stays", pName);
        return false;
    }
    DestroyAllIn(*mActiveScene);
    mActiveScene = std::make_unique<Scene>(pName, SceneManager::BuildIndexOf(pName));
    for (auto& root : roots) {
        root->SetSceneRecursive(mActiveScene.get());
        mActiveScene->mRoots.push_back(std::move(root));
    }
    // Every object is in place and active before the first Awake, so Awake may look up anything in
    // the scene (GameObject::Find, GetComponentInChildren), whichever root it sits under.
    std::vector<ObjectHandle> changed;
    for (const auto& root : mActiveScene->mRoots)
        if (root->mActiveSelf && !root->mActiveInHierarchy) root->MarkActive(true, changed);
    GameObject::DeliverActiveChange(changed, 0, changed.size(), true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Invoke by name

void Engine::AddInvoke(Behaviour* pOwner, std::string_view pName, float pDelay, float pRepeat,
                       std::function<void()> pAction) {
    if (!pAction) {
        Log::Errorf("Invoke '{}' on '{}': nothing to call", pName, pOwner->name());
        return;
    }
    mInvokes.push_back({pOwner->Handle(), pOwner, std::string(pName),
                        Time::sClock.Time + std::max(0.f, pDelay), pRepeat, mInvokeOrder++,
                        std::move(pAction)});
}

size_t Engine::InvokeCount() const {
    // Cancelled and spent entries stay in the list until the next invoke phase sweeps them.
    return static_cast<size_t>(std::count_if(mInvokes.begin(), mInvokes.end(), [](const InvokeEntry& e) {
        return !e.Cancelled && Object::IsAlive(e.Owner);
    }));
}

void Engine::CancelInvokes(const Behaviour* pOwner, std::optional<std::string_view> pName) {
    for (auto& entry : mInvokes)
        if (entry.Target == pOwner && (!pName || entry.Name == *pName)) entry.Cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* pOwner, std::optional<std::string_view> pName) const {
    for (const auto& entry : mInvokes)
        if (!entry.Cancelled && entry.Target == pOwner && Object::IsAlive(entry.Owner) &&
            (!pName || entry.Name == *pName))
            return true;
    return false;
}

void Engine::RunInvokes() {
    const double now = Time::sClock.Time;
    // Calls scheduled while this phase runs wait for the next frame, and a repeating call fires at
    // most once per frame; both keep a zero delay from looping here forever.
    const uint64_t orderLimit = mInvokeOrder;
    for (;;) {
        InvokeEntry* next = nullptr;
        for (auto& entry : mInvokes) {
            if (entry.Cancelled || entry.Order >= orderLimit || entry.FireTime > now + TIME_EPSILON) continue;
            if (next == nullptr || entry.FireTime < next->FireTime ||
                (entry.FireTime == next->FireTime && entry.Order < next->Order))
                next = &entry;
        }
        if (next == nullptr) break;
        if (!Object::IsAlive(next->Owner)) {
            next->Cancelled = true;
            continue;
        }
        InvokeEntry& entry = *next;
        if (next->RepeatRate > 0.f) {
            next->FireTime += next->RepeatRate;
            next->Order = mInvokeOrder++;
        } else {
            next->Cancelled = true;
        }
        entry.Action();
    }
    std::erase_if(mInvokes, [](const InvokeEntry& e) { return e.Cancelled || !Object::IsAlive(e.Owner); });
}

// ---------------------------------------------------------------------------------------------
// Coroutines

size_t Engine::CoroutineCount() const {
    // Finished and stopped entries stay in the list until the next coroutine phase sweeps them.
    return static_cast<size_t>(
        std::count_if(mCoroutines.begin(), mCoroutines.end(), [](const CoroutineEntry& e) {
            return e.Frame && e.Target != nullptr && !e.Frame.done();
        }));
}

CoroutineHandle Engine::StartRoutine(Behaviour* pOwner, Coroutine pRoutine) {
    Coroutine::Handle frame = pRoutine.Release();
    if (!frame) return {};
    if (!pOwner->gameObject()->activeInHierarchy()) {
        Log::Errorf("Coroutine couldn't be started because the game object '{}' is inactive!",
                    pOwner->name());
        frame.destroy();
        return {};
    }
    const uint64_t id = mNextRoutineId++;
    mCoroutines.push_back({id, pOwner->Handle(), pOwner, frame});
    // The routine runs up to its first wait now, as the caller expects. Finished entries are only
    // nulled here: a coroutine phase may be walking the list by index.
    const size_t index = mCoroutines.size() - 1;
    const bool running = ResumeRoutine(mCoroutines[index]);
    CoroutineEntry& entry = mCoroutines[index];
    if (!running || entry.Target == nullptr) {
        entry.Frame.destroy();
        entry.Frame = {};
    }
    return {id};
}

bool Engine::ResumeRoutine(CoroutineEntry& pEntry) {
    Coroutine::Handle frame = pEntry.Frame;
    frame.promise().Wait = CoroutineWait::None;
    frame.resume();
    return !frame.done();
}

void Engine::StopRoutine(uint64_t pId) {
    for (auto& entry : mCoroutines) {
        if (entry.Id != pId || !entry.Frame) continue;
        // A routine that stops itself is still running: it is dropped when it next suspends.
        if (entry.Frame.promise().Wait == CoroutineWait::None) {
            entry.Target = nullptr;
            continue;
        }
        entry.Frame.destroy();
        entry.Frame = {};
    }
}

void Engine::StopRoutinesOf(const Behaviour* pOwner) {
    for (auto& entry : mCoroutines)
        if (entry.Target == pOwner && entry.Frame) StopRoutine(entry.Id);
}

bool Engine::IsRoutineRunning(uint64_t pId) const {
    for (const auto& entry : mCoroutines)
        if (entry.Id == pId) return entry.Frame && entry.Target != nullptr && !entry.Frame.done();
    return false;
}

void Engine::RunCoroutines(bool pFixedPhase) {
    const Time::Clock& clock = Time::sClock;
    const size_t count = mCoroutines.size();
    for (size_t i = 0; i < count; ++i) {
        Coroutine::Handle frame = mCoroutines[i].Frame;
        if (!frame || mCoroutines[i].Target == nullptr) continue;
        if (!Object::IsAlive(mCoroutines[i].Owner)) {
            frame.destroy();
            mCoroutines[i].Frame = {};
            continue;
        }
        auto& p = frame.promise();
        bool ready = false;
        if (pFixedPhase) {
            ready = p.Wait == CoroutineWait::FixedUpdate;
        } else if (clock.FrameCount > p.Frame) {
            switch (p.Wait) {
            case CoroutineWait::NextFrame:
                ready = true;
                break;
            case CoroutineWait::GameSeconds:
                ready = clock.Time + TIME_EPSILON >= p.Until;
                break;
            case CoroutineWait::RealSeconds:
                ready = clock.UnscaledTime + TIME_EPSILON >= p.Until;
                break;
            case CoroutineWait::Predicate:
                ready = !p.Predicate || p.Predicate() != p.WaitWhileTrue;
                break;
            case CoroutineWait::Routine:
                ready = !IsRoutineRunning(p.Routine);
                break;
            default:
                break;
            }
        }
        if (!ready) continue;
        const uint64_t id = mCoroutines[i].Id;
        const bool running = ResumeRoutine(mCoroutines[i]);
        // The vector may have grown while the routine ran; find the entry again by index, which is stable.
        CoroutineEntry& entry = mCoroutines[i];
        if (entry.Id == id && entry.Frame && (!running || entry.Target == nullptr)) {
            entry.Frame.destroy();
            entry.Frame = {};
        }
    }
    std::erase_if(mCoroutines, [](const CoroutineEntry& e) { return !e.Frame; });
}

} // namespace rk
