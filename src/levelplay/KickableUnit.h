#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

/// Base of everything the player can kick: enemies, doors, props and bombs. At creation it tags its
/// object "Kickable" and runs the derived class's set-up (AwakeInit).
class KickableUnit : public rk::Behaviour {
public:
    /// The tag of an object that may be kicked.
    static constexpr const char* KICKABLE_TAG = "Kickable";
    /// The tag of a door that may not be kicked yet.
    static constexpr const char* UNTAGGED_TAG = "Untagged";
    /// The same tag under the name the once-only kickables use for it.
    static constexpr const char* UNKICKABLE_TAG = UNTAGGED_TAG;

    /// Doors and bombs set it at their first kick; ordinary props never do.
    bool HasBeenKicked() const { return mHasBeenKicked; }
    void SetHasBeenKicked(bool pKicked) { mHasBeenKicked = pKicked; }
    /// The kick's impact: pKickerTrans is the kicker's transform.
    virtual void Kicked(rk::Transform* pKickerTrans);
    /// Makes the object kickable (tag "Kickable") or not ("Untagged").
    void EnableKickable(bool pEnable);

    /// True when a kick never marks the object as kicked.
    bool AlwaysKickable() const { return mAlwaysKickable; }
    /// The impulse a kick gives the object.
    float KickForce() const { return mKickForce; }

protected:
    void Awake() override;
    /// The derived class's set-up, run once at creation after the object was tagged.
    virtual void AwakeInit() {}

    bool mHasBeenKicked = false;
    bool mAlwaysKickable = false;
    float mKickForce = 40.f;
};
