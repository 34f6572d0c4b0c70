#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <functional>

/// A countdown that runs an action after a number of seconds, optionally several times in a row, on
/// scaled game time or on real time (so it keeps its pace while the game is slowed down).
class CDTimer : public rk::Behaviour {
public:
    /// Arms the timer, replacing whatever was armed: pDelDone runs after pSeconds, pCount times in a row
    /// (the interval counts from the frame of the previous run). With pExecuteRightNow the first run
    /// happens at once. An interval of 0 or less never completes.
    void StartCD(std::function<void()> pDelDone, float pSeconds, int pCount = 1,
                 bool pIgnoreTimeScale = false, bool pExecuteRightNow = false);
    /// Disarms: the action is dropped and nothing runs.
    void CancelCD();
    /// Restarts a countdown of the stored interval with the stored action; the count is unchanged.
    void ExecuteOnce();
    /// True while a countdown is armed.
    bool IsRunning() const { return mStarted; }

protected:
    void Update() override;

private:
    void Done();

    std::function<void()> mDelDone;
    bool mStarted = false;
    float mCDSeconds = 0.f;
    // Kept in double: float frame times summed over a long countdown would drift by whole microseconds.
    double mCDTimer = -1.0;
    int mCount = 0;
    bool mIgnoreTimeScale = false;
    // Bumped by StartCD and CancelCD, so Done can tell that its action re-armed or cancelled the timer.
    uint32_t mArmSerial = 0;
};
