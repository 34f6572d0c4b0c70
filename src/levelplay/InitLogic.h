#pragma once

#include "platform/core/Component.h"

/// The start-up scene's logic: frame pacing and input mode, then the SDK bridge, whose done-callback
/// loads the scene "Game".
class InitLogic : public rk::Behaviour {
public:
    /// The SDK bridge's done-callback: loads the level scene.
    static void EnterGame();

protected:
    void Start() override;
};
