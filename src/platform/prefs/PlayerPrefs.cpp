#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"

namespace rk {

namespace {

struct Slot {
    // Touching the log first makes its state outlive this one, so closing the store at exit can still log.
    Slot() { Log::IsEnabled(); }
    std::unique_ptr<PrefsStore> Store;
};

std::unique_ptr<PrefsStore>& Current() {
    static Slot sSlot;
    return sSlot.Store;
}

} // namespace

void PlayerPrefs::Open(const std::string& pPath) {
    // The old store goes first, so reopening the same file never has two connections to it.
    Current().reset();
    Current() = PrefsStore::Open(pPath);
}

void PlayerPrefs::Use(std::unique_ptr<PrefsStore> pStore) {
    Current() = std::move(pStore);
}

void PlayerPrefs::Close() {
    std::unique_ptr<PrefsStore>& store = Current();
    if (store) store->Save();
    store.reset();
}

PrefsStore& PlayerPrefs::Store() {
    std::unique_ptr<PrefsStore>& store = Current();
    if (!store) store = PrefsStore::Open(PrefsStore::MEMORY_PATH);
    return *store;
}

} // namespace rk
