#pragma once

#include "platform/core/Component.h"

/// Removes its own object a fixed time of game time after it starts.
class DelayDestroy : public rk::Behaviour {
public:
    /// Seconds of game time from Start to the removal.
    float DelayTime = 2.f;

protected:
    void Start() override;
};
