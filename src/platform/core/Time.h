#pragma once

#include <cstdint>

namespace rk {

/// The engine's two clocks: scaled game time and real (unscaled) time.
class Time {
public:
    /// Scaled duration of this frame (inside FixedUpdate: the fixed step).
    static float deltaTime();
    /// Real duration of this frame.
    static float unscaledDeltaTime();
    /// Scaled time since start-up (inside FixedUpdate: the fixed-step clock).
    static float time();
    static double timeAsDouble();
    /// Real time since start-up, advanced once per frame.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    /// Scaled time at the current or last physics step.
    static float fixedTime();
    /// Factor from real to game time; 0 pauses game time.
    static float timeScale();
    static void SetTimeScale(float pScale);
    /// Length of one physics step in game time.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float pSeconds);
    /// Longest real frame the simulation accepts; longer frames are clamped.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float pSeconds);
    /// Number of frames begun since start-up.
    static int64_t frameCount();
    /// True while FixedUpdate and the physics step run.
    static bool inFixedTimeStep();

private:
    friend class Engine;
    struct Clock {
        double Time = 0;
        double UnscaledTime = 0;
        double FixedTime = 0;
        float DeltaTime = 0;
        float UnscaledDeltaTime = 0;
        float TimeScale = 1;
        float FixedDeltaTime = 0.02f;
        float MaximumDeltaTime = 1.f / 3.f;
        int64_t FrameCount = 0;
        bool InFixedStep = false;
    };
    static Clock sClock;
};

} // namespace rk
