#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class Enemy;
class Trigger;

/// A volume that wakes a chosen set of enemies when the player walks out of it, once.
class Waker : public rk::Behaviour {
public:
    /// The enemies it wakes, may be empty (then it wakes nobody and stays on).
    std::vector<rk::Ref<Enemy>> RelatedEnemies;
    /// Its volume.
    rk::Ref<Trigger> mWakeTrigger;

    /// The volume's exit relay.
    void OnWakeTriggerExit(rk::GameObject* pCol);

protected:
    void Awake() override;
};
