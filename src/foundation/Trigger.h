#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <functional>

/// Relays the trigger events of its object's volume (a trigger collider on the same object) to
/// whoever subscribed: rooms' entrance and exit volumes, wakers, the player's kick volume.
class Trigger : public rk::Behaviour {
public:
    /// The object that owns the other collider.
    using Callback = std::function<void(rk::GameObject*)>;

    /// When false no callback is raised, also for colliders that entered earlier and stay inside.
    bool IsEnabled = true;
    /// Raised when another collider enters the volume (may be left empty).
    Callback onTriggerEnter;
    /// Raised on every physics step while another collider stays in the volume (may be left empty).
    Callback onTriggerStay;
    /// Raised when another collider leaves the volume (may be left empty).
    Callback onTriggerExit;

    void OnTriggerEnter(rk::Collider* pOther) override;
    void OnTriggerStay(rk::Collider* pOther) override;
    void OnTriggerExit(rk::Collider* pOther) override;

private:
    void Relay(const Callback& pCallback, rk::Collider* pOther) const;
};
