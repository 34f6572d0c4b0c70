#pragma once

#include "foundation/StateType.h"

template <class T>
class FSM;

/// Base of every state of a machine that drives a master of type T. A machine creates each state class
/// once, on its first request, and reuses the object on every later visit, so a state's fields keep
/// what its last visit left unless EnterState resets them.
template <class T>
class BaseState : public StateObject {
public:
    /// Called when the machine enters this state; overrides call the base first.
    virtual void EnterState(T* pMaster) { mMaster = pMaster; }
    /// Called when the machine leaves this state; pLastState is the state about to be entered.
    virtual void ExitState(StateType pLastState) { (void)pLastState; }
    /// One step of the state while the machine is active; overrides call the base first.
    virtual void ExecuteState(float pDeltaTime) { (void)pDeltaTime; }
    /// Called once when the machine makes the state ahead of its first visit (FSM::Prepare): the
    /// place to make what the state would otherwise make on that visit.
    virtual void PrepareState(T* pMaster) { (void)pMaster; }

    /// Set by the machine right after it created this state.
    void SetFSM(FSM<T>* pFSM) { mFSM = pFSM; }
    /// Asks the owning machine to switch states.
    void ChangeState(StateType pType);
    template <class S>
    void ChangeState() {
        ChangeState(StateType::Of<S>());
    }

protected:
    /// The master, stored by EnterState; it owns the machine and so outlives this state.
    T* mMaster = nullptr;
    /// The machine that created this state.
    FSM<T>* mFSM = nullptr;
};

#include "foundation/FSM.h"

template <class T>
void BaseState<T>::ChangeState(StateType pType) {
    if (mFSM != nullptr) mFSM->ChangeState(pType);
}
