#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace Zorbel {

/// One slot of the callback registry: holds one callback or nothing; writing replaces the content.
///
/// The game writes slots on the main thread while the SDK's threads read and clear them, so every access
/// takes the slot's own lock; the callback itself always runs outside it, so it may write the slot again.
template <class Fn>
class ZRBCallbackSlot {
public:
    /// Stores pCallback (an empty function clears the slot).
    void Set(std::function<Fn> pCallback) {
        std::lock_guard lock(mMutex);
        mCallback = std::move(pCallback);
    }
    /// Empties the slot.
    void Clear() { Set(nullptr); }
    /// True while a callback is stored.
    bool IsSet() const {
        std::lock_guard lock(mMutex);
        return static_cast<bool>(mCallback);
    }
    /// A copy of the stored callback, leaving it stored (slots that are kept after use).
    std::function<Fn> Get() const {
        std::lock_guard lock(mMutex);
        return mCallback;
    }
    /// The stored callback, emptying the slot in the same step (slots used once): two answers racing for
    /// one slot can never both receive the callback.
    std::function<Fn> Take() {
        std::lock_guard lock(mMutex);
        return std::exchange(mCallback, nullptr);
    }

private:
    mutable std::mutex mMutex;
    std::function<Fn> mCallback;
};

} // namespace Zorbel
