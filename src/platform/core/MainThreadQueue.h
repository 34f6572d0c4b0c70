#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace rk {

/// Actions posted from any thread, run on the main thread at the start of the next frame, in order.
class MainThreadQueue {
public:
    /// The process-wide queue the engine drains.
    static MainThreadQueue& Instance();

    /// Thread-safe; the action runs on the main thread during a later Drain.
    void Post(std::function<void()> pAction);
    /// Runs every action posted before this call, in posting order; actions posted while draining wait
    /// for the next drain. Returns how many ran.
    size_t Drain();
    /// How many actions wait.
    size_t Pending() const;
    /// Drops every waiting action.
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::function<void()>> mActions;
    std::vector<std::function<void()>> mRunning;
};

} // namespace rk
