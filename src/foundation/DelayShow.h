#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

/// Keeps an object hidden from creation and reveals it after a delay of game time (the screens hold
/// back their buttons with it).
class DelayShow : public rk::Behaviour {
public:
    /// The object that is held back (set in the content).
    rk::Ref<rk::GameObject> mGoShow;

    /// Cancels a pending reveal, then reveals now when pDelay <= 0, else after pDelay seconds of game time.
    void SetDelay(float pDelay = -1.f);
    /// Activates the held-back object.
    void Show();

protected:
    void Awake() override;
};
