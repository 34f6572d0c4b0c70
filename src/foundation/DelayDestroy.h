#pragma once

#include "platform/core/Component.h"

/// Removes its own object a fixed time of game time after it starts. An effect instance the pool
/// keeps goes back to it instead, counted from each time it is played.
class DelayDestroy : public rk::Behaviour {
public:
    /// Seconds of game time from Start (a pooled effect: from each play) to the removal.
    float DelayTime = 2.f;

protected:
    void OnEnable() override;
    void Start() override;
};
