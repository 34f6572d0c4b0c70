#include "platform/core/Coroutine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <array>
#include <exception>
#include <new>

namespace rk {

namespace {

// Frames are rounded up to a multiple of FRAME_GRAIN; larger frames than the last class go to the
// heap directly (no routine in the game comes near it).
constexpr std::size_t FRAME_GRAIN = 64;
constexpr std::size_t FRAME_CLASSES = 16;
constexpr int FRAMES_READY = 4;

struct FreeFrame {
    FreeFrame* Next;
};

// Per thread, so engines on several threads (tests) never share a list; a frame freed on another
// thread than it was made on simply joins that thread's list.
class FramePool {
public:
    // A few frames of every class from the start: the first routine of its size started in the middle
    // of play (a room's wake-up order, a kick's steps) then finds its frame waiting too.
    FramePool() {
        for (std::size_t index = 0; index < FRAME_CLASSES; ++index)
            for (int i = 0; i < FRAMES_READY; ++i)
                Give(::operator new((index + 1) * FRAME_GRAIN), (index + 1) * FRAME_GRAIN);
    }

    ~FramePool() {
        for (FreeFrame*& head : mFree)
            while (head != nullptr) {
                FreeFrame* next = head->Next;
                ::operator delete(head);
                head = next;
            }
    }

    static std::size_t ClassOf(std::size_t pSize) { return (pSize + FRAME_GRAIN - 1) / FRAME_GRAIN - 1; }

    void* Take(std::size_t pSize) {
        const std::size_t index = ClassOf(pSize);
        if (index >= FRAME_CLASSES) return ::operator new(pSize);
        if (FreeFrame* frame = mFree[index]) {
            mFree[index] = frame->Next;
            return frame;
        }
        return ::operator new((index + 1) * FRAME_GRAIN);
    }

    void Give(void* pFrame, std::size_t pSize) {
        const std::size_t index = ClassOf(pSize);
        if (index >= FRAME_CLASSES) {
            ::operator delete(pFrame);
            return;
        }
        auto* frame = static_cast<FreeFrame*>(pFrame);
        frame->Next = mFree[index];
        mFree[index] = frame;
    }

private:
    std::array<FreeFrame*, FRAME_CLASSES> mFree{};
};

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}

} // namespace

void Coroutine::PrepareFrames() {
    Frames();
}

void* Coroutine::promise_type::operator new(std::size_t pSize) {
    return Frames().Take(pSize);
}

void Coroutine::promise_type::operator delete(void* pFrame, std::size_t pSize) noexcept {
    Frames().Give(pFrame, pSize);
}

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
