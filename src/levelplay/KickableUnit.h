#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

/// Base of everything the player can kick: enemies, doors, props and bombs.
class KickableUnit : public rk::Behaviour {
public:
    /// The tag of an object that may be kicked.
    static constexpr const char* KICKABLE_TAG = "Kickable";
    /// The tag of a door that may not be kicked yet.
    static constexpr const char* UNTAGGED_TAG = "Untagged";

    /// Doors and bombs set it at their first kick; ordinary props never do.
    bool HasBeenKicked() const { return mHasBeenKicked; }
    /// The kick's impact: pKickerTrans is the kicker's transform.
    virtual void Kicked(rk::Transform* pKickerTrans);
    /// Makes the object kickable (tag "Kickable") or not ("Untagged").
    void EnableKickable(bool pEnable);

protected:
    bool mHasBeenKicked = false;
};
