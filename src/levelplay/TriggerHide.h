#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

/// A hint that disappears, together with the player's arrow sign, when an object with one of the
/// listed tags enters its volume.
class TriggerHide : public rk::Behaviour {
public:
    /// The tags that set it off.
    std::vector<std::string> mTriggerTags;

    void OnTriggerEnter(rk::Collider* pOther) override;
};
