#include "foundation/CDTimer.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace {
// Frame times are floats; this slack keeps a countdown that ends exactly on a frame boundary from
// slipping to the next frame. It is far below any frame length.
constexpr double TIME_EPSILON = 1e-5;
} // namespace

void CDTimer::StartCD(std::function<void()> pDelDone, float pSeconds, int pCount, bool pIgnoreTimeScale,
                      bool pExecuteRightNow) {
    ++mArmSerial;
    mDelDone = std::move(pDelDone);
    mCount = pCount;
    mCDSeconds = pSeconds;
    mIgnoreTimeScale = pIgnoreTimeScale;
    if (pExecuteRightNow) {
        Done();
        return;
    }
    mCDTimer = pSeconds;
    mStarted = true;
}

void CDTimer::CancelCD() {
    ++mArmSerial;
    mDelDone = nullptr;
    mStarted = false;
    mCDSeconds = 0.f;
    mCDTimer = -1.0;
}

void CDTimer::ExecuteOnce() {
    mCDTimer = mCDSeconds;
    mStarted = true;
}

void CDTimer::Update() {
    if (!mStarted || !(mCDTimer > 0.0)) return;
    mCDTimer -= mIgnoreTimeScale ? rk::Time::unscaledDeltaTime() : rk::Time::deltaTime();
    if (mCDTimer <= TIME_EPSILON) Done();
}

void CDTimer::Done() {
    mStarted = false;
    const uint32_t serial = mArmSerial;
    if (mDelDone) {
        // The action may replace or clear mDelDone (StartCD, CancelCD) while it runs, so it runs from a
        // local and is put back only if nothing replaced it. Moving a std::function does not allocate.
        std::function<void()> action = std::move(mDelDone);
        mDelDone = nullptr;
        const rk::ObjectHandle self = Handle();
        action();
        if (!rk::Object::IsAlive(self)) return;
        if (mArmSerial == serial) mDelDone = std::move(action);
    }
    // An action that armed the timer anew (or cancelled it) has said what comes next; the old
    // repetition must not eat into the new count or revive a cancelled timer.
    if (mArmSerial != serial) return;
    --mCount;
    if (mCount >= 1) {
        mStarted = true;
        mCDTimer = mCDSeconds;
    }
}
