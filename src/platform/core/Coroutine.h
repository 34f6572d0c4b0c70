#pragma once

#include "platform/core/Component.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace rk {

/// What a suspended coroutine waits for.
enum class CoroutineWait { None, NextFrame, GameSeconds, RealSeconds, FixedUpdate, Predicate, Routine };

/// The return type of a coroutine function: `Coroutine Blink() { co_await WaitForSeconds{1}; }`.
/// Hand it to Behaviour::StartCoroutine, which runs it to its first wait at once.
class Coroutine {
public:
    struct promise_type {
        CoroutineWait Wait = CoroutineWait::None;
        double Until = 0;
        int64_t Frame = 0;
        uint64_t Routine = 0;
        std::function<bool()> Predicate;
        bool WaitWhileTrue = false;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        /// Frames come from a per-thread free list by size class, so a routine started in the middle
        /// of play reuses the frame of one that ended instead of allocating.
        static void* operator new(std::size_t pSize);
        /// Returns the frame to its size class's free list.
        static void operator delete(void* pFrame, std::size_t pSize) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle pHandle) : mHandle(pHandle) {}
    Coroutine(Coroutine&& pOther) noexcept : mHandle(pOther.mHandle) { pOther.mHandle = {}; }
    Coroutine& operator=(Coroutine&& pOther) noexcept;
    ~Coroutine();

    /// Makes the calling thread's frame pool now (the engine does when it starts), so the first
    /// routine started in the middle of play does not pay for it.
    static void PrepareFrames();

    /// Hands the frame over to the scheduler.
    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }

private:
    Handle mHandle;
};

/// Waits this many seconds of game (scaled) time.
struct WaitForSeconds {
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle pHandle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle pHandle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until after the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle pHandle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle pHandle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the predicate is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> Predicate;
    bool await_ready() const { return Predicate && Predicate(); }
    void await_suspend(Coroutine::Handle pHandle) const;
    void await_resume() const noexcept {}
};

/// Waits while the predicate is true (checked once per frame).
struct WaitWhile {
    std::function<bool()> Predicate;
    bool await_ready() const { return !Predicate || !Predicate(); }
    void await_suspend(Coroutine::Handle pHandle) const;
    void await_resume() const noexcept {}
};

/// `co_await StartCoroutine(...)` waits for the other coroutine to finish or be stopped.
struct RoutineAwaiter {
    uint64_t Id = 0;
    bool await_ready() const noexcept;
    void await_suspend(Coroutine::Handle pHandle) const noexcept;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(CoroutineHandle pHandle) {
    return RoutineAwaiter{pHandle.Id};
}

} // namespace rk
