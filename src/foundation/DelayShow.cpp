/*
 * Switches the held-back object off in Awake and on again in Show, which SetDelay runs at once or
 * through a named timer.
 */
#include "foundation/DelayShow.h"

#include "platform/core/Log.h"

namespace {
// Invoke and CancelInvoke must use the same name, or a pending reveal could not be cancelled.
constexpr const char* SHOW_INVOKE = "Show";
} // namespace

void DelayShow::Awake() {
    if (mGoShow == nullptr) {
        rk::Log::Errorf("DelayShow on '{}': field mGoShow is not set; nothing to hold back", name());
        return;
    }
    mGoShow->SetActive(false);
}

void DelayShow::SetDelay(float pDelay) {
    CancelInvoke(SHOW_INVOKE);
    if (pDelay <= 0.f) {
        Show();
        return;
    }
    Invoke(SHOW_INVOKE, pDelay, [this] { Show(); });
}

void DelayShow::Show() {
    if (mGoShow == nullptr) {
        rk::Log::Errorf("DelayShow on '{}': field mGoShow is not set; nothing to show", name());
        return;
    }
    mGoShow->SetActive(true);
}
