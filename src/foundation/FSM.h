#pragma once

#include "foundation/BaseState.h"
#include "foundation/StateType.h"
#include "foundation/TypeName.h"
#include "platform/core/Log.h"

#include <memory>
#include <unordered_map>

/// A finite state machine that drives one master through state objects of its own: each state class is
/// created on its first request and kept for the machine's life. Main thread only.
template <class T>
class FSM {
public:
    /// A machine for pMaster (not owned; the master owns the machine), active, with no current state.
    explicit FSM(T* pMaster) : mMaster(pMaster) {}
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    /// The class of the current state; none before the first ChangeState.
    StateType CurrentState() const { return mCurrentType; }

    /// Leaves the current state (if any) and enters the state of class pStateType, creating it on first
    /// request. Changing to the current class exits and re-enters it. Works while inactive, and from
    /// inside a state's own callbacks. A class that is none or cannot be created logs and changes nothing.
    void ChangeState(StateType pStateType) {
        if (pStateType.IsNone()) {
            rk::Log::Error("State Class :  is not found!");
            return;
        }
        BaseState<T>* next = Find(pStateType);
        if (next == nullptr) next = Create(pStateType);
        if (next == nullptr) return;
        if (mCurrentState != nullptr) mCurrentState->ExitState(pStateType);
        next->EnterState(mMaster);
        mCurrentState = next;
        mCurrentType = pStateType;
    }
    template <class S>
    void ChangeState() {
        ChangeState(StateType::Of<S>());
    }

    /// Makes the state of class S now, without entering it, so its first visit allocates nothing;
    /// its PrepareState runs with the master. A state made already is left as it is.
    template <class S>
    void Prepare() {
        const StateType type = StateType::Of<S>();
        if (Find(type) != nullptr) return;
        if (BaseState<T>* state = Create(type)) state->PrepareState(mMaster);
    }

    /// Runs one step of the current state while the machine is active.
    void Execute(float pDeltaTime) {
        if (mActive && mCurrentState != nullptr) mCurrentState->ExecuteState(pDeltaTime);
    }

    /// Gates Execute only; ChangeState keeps working on an inactive machine.
    void SetActive(bool pActive) { mActive = pActive; }
    bool IsActive() const { return mActive; }

private:
    BaseState<T>* Find(StateType pStateType) const {
        auto known = mStateDic.find(pStateType);
        return known != mStateDic.end() ? known->second.get() : nullptr;
    }
    /// The new state of class pStateType, kept for the machine's life; null (logged) when the class
    /// is not a state of this machine.
    BaseState<T>* Create(StateType pStateType) {
        std::unique_ptr<StateObject> created = pStateType.Create();
        auto* state = dynamic_cast<BaseState<T>*>(created.get());
        if (state == nullptr) {
            rk::Log::Errorf("State Class : {} is not a {}!", pStateType.Name(), TypeName<BaseState<T>>());
            return nullptr;
        }
        created.release();
        state->SetFSM(this);
        mStateDic.emplace(pStateType, std::unique_ptr<BaseState<T>>(state));
        return state;
    }

    std::unordered_map<StateType, std::unique_ptr<BaseState<T>>> mStateDic;
    T* mMaster = nullptr;
    BaseState<T>* mCurrentState = nullptr;
    StateType mCurrentType;
    bool mActive = true;
};
