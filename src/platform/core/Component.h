#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <string_view>
#include <vector>

namespace rk {

class Collider;
struct Collision;
class Coroutine;

/// Identifies one running coroutine; `co_await` on it waits until that coroutine has finished.
struct CoroutineHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
};

/// Base of every component: lives on one game object, which owns it.
class Component : public Object {
public:
    /// The object this component is attached to.
    GameObject* gameObject() const { return mGameObject; }
    /// Shorthand for gameObject()->transform().
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string pName) override;
    /// The tag of the game object.
    const std::string& tag() const;
    bool CompareTag(std::string_view pTag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool pIncludeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool pIncludeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// True once Awake has run.
    bool IsAwake() const { return mAwoken; }

protected:
    /// Runs once, when the component first exists on an active object.
    virtual void Awake() {}
    /// Runs when the component is destroyed, if it had awoken.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* mGameObject = nullptr;
    bool mAwoken = false;
    // OnDestroy has run (or is running): it runs once whichever destructions reach the component.
    bool mDestroyDelivered = false;
};

/// A component with an enabled flag, per-frame callbacks and deferred calls.
class Behaviour : public Component {
public:
    /// The component's own switch; callbacks run only while enabled and active in the hierarchy.
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool pEnabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Calls pAction after pDelay seconds of game time; pName is the key for CancelInvoke/IsInvoking.
    void Invoke(std::string_view pName, float pDelay, std::function<void()> pAction);
    /// As Invoke, then again every pRepeatRate seconds.
    void InvokeRepeating(std::string_view pName, float pDelay, float pRepeatRate,
                         std::function<void()> pAction);
    /// Cancels every pending call of that name on this component.
    void CancelInvoke(std::string_view pName);
    /// Cancels every pending call on this component.
    void CancelInvoke();
    bool IsInvoking(std::string_view pName) const;
    bool IsInvoking() const;

    /// Runs a coroutine until its first wait, then each frame as its waits allow.
    CoroutineHandle StartCoroutine(Coroutine pRoutine);
    void StopCoroutine(CoroutineHandle pHandle);
    void StopAllCoroutines();

protected:
    friend class Engine;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Runs once, before the first Update, on the first frame the component is active and enabled.
    virtual void Start() {}
    /// The default implementations tell the engine that the class does not need the callback, so
    /// only behaviours that override them cost a call per frame. An override should not call them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();

public:
    // Physics events, raised after each physics step (the physics module dispatches them).
    virtual void OnTriggerEnter(Collider* /*pOther*/) {}
    virtual void OnTriggerStay(Collider* /*pOther*/) {}
    virtual void OnTriggerExit(Collider* /*pOther*/) {}
    virtual void OnCollisionEnter(const Collision& /*pCollision*/) {}
    virtual void OnCollisionExit(const Collision& /*pCollision*/) {}

private:
    friend class GameObject;
    bool mEnabled = true;
    bool mStarted = false;
    bool mStartQueued = false;
    // OnEnable ran and its OnDisable has not yet: keeps the two paired whatever callbacks do meanwhile.
    bool mEnableDelivered = false;
    // Engine bookkeeping: positions in the dispatch lists (-1 when absent).
    int mUpdateSlot = -1;
    int mLateUpdateSlot = -1;
    int mFixedUpdateSlot = -1;
};

} // namespace rk
