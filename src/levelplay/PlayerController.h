#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

/// The player's character. This first cut carries the role models only: movement, targeting, kicks
/// and life arrive with level play.
class PlayerController : public rk::Behaviour {
public:
    /// Parent of the role models, one child per role id.
    rk::Ref<rk::Transform> RoleContainer;

    /// Switches on the role model of GameManager's current role and every other one off.
    void ShowCurrentRole();
};
