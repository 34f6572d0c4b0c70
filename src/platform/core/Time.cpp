/*
 * Answers clock readings from one static record, sClock. The setters check a value before storing
 * it and otherwise keep the old one. Nothing here advances the times; Engine is the friend that
 * can.
 */
#include "platform/core/Time.h"

#include "platform/core/Log.h"

#include <cmath>

namespace rk {

Time::Clock Time::sClock;

float Time::deltaTime() {
    return sClock.InFixedStep ? sClock.FixedDeltaTime : sClock.DeltaTime;
}
float Time::unscaledDeltaTime() {
    return sClock.UnscaledDeltaTime;
}
// Narrowing loses precision as time grows: from 262144 s (about three days) neighbouring floats
// lie 0.03125 s apart, more than the default 0.02 s step.
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return sClock.InFixedStep ? sClock.FixedTime : sClock.Time;
}
float Time::unscaledTime() {
    return static_cast<float>(sClock.UnscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return sClock.UnscaledTime;
}
float Time::fixedTime() {
    return static_cast<float>(sClock.FixedTime);
}
float Time::timeScale() {
    return sClock.TimeScale;
}
float Time::fixedDeltaTime() {
    return sClock.FixedDeltaTime;
}
float Time::maximumDeltaTime() {
    return sClock.MaximumDeltaTime;
}
int64_t Time::frameCount() {
    return sClock.FrameCount;
}
bool Time::inFixedTimeStep() {
    return sClock.InFixedStep;
}

void Time::SetTimeScale(float pScale) {
    // The negated comparison also catches NaN, which fails every ordering test; infinity passes it
    // and needs isfinite.
    if (!(pScale >= 0.f) || !std::isfinite(pScale)) {
        Log::Errorf("Time.timeScale must be a finite value >= 0, got {}; ignored", pScale);
        return;
    }
    sClock.TimeScale = pScale;
}

void Time::SetFixedDeltaTime(float pSeconds) {
    // A step below a tenth of a millisecond would stall the catch-up loop for no visible gain.
    if (!(pSeconds >= 0.0001f) || !std::isfinite(pSeconds)) {
        Log::Errorf("Time.fixedDeltaTime must be at least 0.0001 s, got {}; ignored", pSeconds);
        return;
    }
    sClock.FixedDeltaTime = pSeconds;
}

void Time::SetMaximumDeltaTime(float pSeconds) {
    // Zero, negatives and NaN keep the old limit, without a log line.
    if (!(pSeconds > 0.f)) return;
    sClock.MaximumDeltaTime = pSeconds;
}

} // namespace rk
