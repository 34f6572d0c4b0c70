#include "platform/core/MainThreadQueue.h"

#include "platform/core/Log.h"

#include <exception>

namespace rk {

MainThreadQueue& MainThreadQueue::Instance() {
    // Never destroyed: threads the engine does not own (an SDK's) may post while the process exits.
    static auto* sQueue = new MainThreadQueue();
    return *sQueue;
}

void MainThreadQueue::Post(std::function<void()> pAction) {
    if (!pAction) return;
    std::lock_guard lock(mMutex);
    mActions.push_back(std::move(pAction));
}

size_t MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mMutex);
        // Swapping keeps the lock short and leaves actions posted by running actions for next frame.
        mRunning.swap(mActions);
    }
    size_t ran = 0;
    for (auto& action : mRunning) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Errorf("main-thread action threw: {}", e.what());
        } catch (...) {
            Log::Error("main-thread action threw an unknown exception");
        }
        ++ran;
    }
    mRunning.clear();
    return ran;
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mMutex);
    return mActions.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mMutex);
    mActions.clear();
}

} // namespace rk
