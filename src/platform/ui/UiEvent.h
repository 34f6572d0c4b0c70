#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rk {

/// A list of listeners bound in code; listeners may add or remove listeners while it is raised.
template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    /// Adds a listener; returns the id RemoveListener takes (never 0).
    int AddListener(Listener pListener) {
        if (!pListener) return 0;
        mListeners.push_back({++mNextId, std::make_shared<Listener>(std::move(pListener))});
        return mNextId;
    }
    /// Removes one listener by id; unknown ids are ignored.
    void RemoveListener(int pId) {
        for (Entry& e : mListeners)
            if (e.Id == pId) e.Id = 0;
        Compact();
    }
    void RemoveAllListeners() {
        for (Entry& e : mListeners)
            e.Id = 0;
        Compact();
    }
    /// Listeners still bound.
    int ListenerCount() const {
        int n = 0;
        for (const Entry& e : mListeners)
            if (e.Id != 0) ++n;
        return n;
    }
    /// Calls every listener in the order they were added; ones added meanwhile wait for the next call.
    void Invoke(A... pArgs) {
        ++mDepth;
        const size_t count = mListeners.size();
        for (size_t i = 0; i < count; ++i)
            if (mListeners[i].Id != 0) {
                // The shared handle keeps the callable alive should the list grow or drop it meanwhile.
                std::shared_ptr<Listener> call = mListeners[i].Call;
                (*call)(pArgs...);
            }
        --mDepth;
        Compact();
    }

private:
    struct Entry {
        int Id;
        std::shared_ptr<Listener> Call;
    };
    void Compact() {
        if (mDepth == 0) std::erase_if(mListeners, [](const Entry& e) { return e.Id == 0; });
    }
    std::vector<Entry> mListeners;
    int mNextId = 0;
    int mDepth = 0;
};

} // namespace rk
