#pragma once

#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace rk {

class Object;

/// How a tween with several loops starts each new loop.
enum class LoopType {
    /// Jumps back to the start value.
    Restart,
    /// Plays back toward the start value, then forward again.
    Yoyo,
    /// Continues from the end value by the same change again.
    Incremental,
};

/// A handle on one running tween. Copies name the same tween; a handle whose tween has finished or
/// been killed reads as inactive and its calls do nothing.
class Tween {
public:
    Tween() = default;

    /// True while the tween exists (playing, paused or waiting for its delay).
    bool IsActive() const;
    /// True while it exists and is not paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    /// Stops the tween; with pComplete it first jumps to its end value and runs its completion callback.
    void Kill(bool pComplete = false) const;
    /// Jumps to the end value and finishes (completion callback included).
    void Complete() const { Kill(true); }
    /// Holds the tween where it is until Play.
    const Tween& Pause() const;
    /// Resumes a paused tween.
    const Tween& Play() const;
    /// Starts again from the values captured when it first started, delay included.
    const Tween& Restart() const;

    /// The curve of the value over time (the library's default ease until set).
    const Tween& SetEase(Ease pEase, float pOvershoot = DEFAULT_OVERSHOOT) const;
    /// With pUnscaled, runs on real time, so time scale (bullet time, pause) does not slow it.
    const Tween& SetUpdate(bool pUnscaled) const;
    /// Waits pSeconds (in the tween's own clock) before starting; start values are taken after the wait.
    const Tween& SetDelay(float pSeconds) const;
    /// Plays pLoops times (-1: forever) with the given loop behaviour.
    const Tween& SetLoops(int pLoops, LoopType pType = LoopType::Restart) const;
    /// With pRelative, the end value is an offset from the start value.
    const Tween& SetRelative(bool pRelative = true) const;
    /// Names the object the tween belongs to: Tweens::Kill(object) finds it, and it ends quietly
    /// once that object is destroyed.
    const Tween& SetTarget(Object* pTarget) const;
    /// Called once when the tween finishes on its own or by Kill(true); not when killed otherwise.
    const Tween& OnComplete(std::function<void()> pCallback) const;

    /// Seconds spent in the current loop (after the delay).
    float Elapsed() const;
    /// Loops finished so far.
    int CompletedLoops() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(uint32_t pIndex, uint32_t pGeneration) : mIndex(pIndex), mGeneration(pGeneration) {}
    uint32_t mIndex = 0;
    uint32_t mGeneration = 0;
};

} // namespace rk
