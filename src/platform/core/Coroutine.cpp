#include "platform/core/Coroutine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <exception>

namespace rk {

void Coroutine::promise_type::unhandled_exception() {
    // The routine ends here; the frame it threw in must not take the whole frame loop down.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("coroutine threw: {}", e.what());
    } catch (...) {
        Log::Error("coroutine threw an unknown exception");
    }
}

Coroutine& Coroutine::operator=(Coroutine&& pOther) noexcept {
    if (this != &pOther) {
        if (mHandle) mHandle.destroy();
        mHandle = pOther.mHandle;
        pOther.mHandle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (mHandle) mHandle.destroy();
}

namespace {
Coroutine::promise_type& Mark(Coroutine::Handle pHandle, CoroutineWait pWait) {
    auto& p = pHandle.promise();
    p.Wait = pWait;
    p.Frame = Time::frameCount();
    p.Predicate = nullptr;
    return p;
}
} // namespace

void WaitForSeconds::await_suspend(Coroutine::Handle pHandle) const noexcept {
    Mark(pHandle, CoroutineWait::GameSeconds).Until = Time::timeAsDouble() + Seconds;
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle pHandle) const noexcept {
    Mark(pHandle, CoroutineWait::RealSeconds).Until = Time::unscaledTimeAsDouble() + Seconds;
}

void WaitForFixedUpdate::await_suspend(Coroutine::Handle pHandle) const noexcept {
    Mark(pHandle, CoroutineWait::FixedUpdate);
}

void NextFrame::await_suspend(Coroutine::Handle pHandle) const noexcept {
    Mark(pHandle, CoroutineWait::NextFrame);
}

void WaitUntil::await_suspend(Coroutine::Handle pHandle) const {
    auto& p = Mark(pHandle, CoroutineWait::Predicate);
    p.Predicate = Predicate;
    p.WaitWhileTrue = false;
}

void WaitWhile::await_suspend(Coroutine::Handle pHandle) const {
    auto& p = Mark(pHandle, CoroutineWait::Predicate);
    p.Predicate = Predicate;
    p.WaitWhileTrue = true;
}

bool RoutineAwaiter::await_ready() const noexcept {
    Engine* engine = Engine::Current();
    return Id == 0 || engine == nullptr || !engine->IsRoutineRunning(Id);
}

void RoutineAwaiter::await_suspend(Coroutine::Handle pHandle) const noexcept {
    Mark(pHandle, CoroutineWait::Routine).Routine = Id;
}

} // namespace rk
