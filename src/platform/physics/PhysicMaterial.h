#pragma once

#include "platform/assets/Asset.h"

namespace rk {

/// Surface properties of colliders, loaded from "PhysicMaterials/<name>" JSON files.
/// Friction combines as the smaller of the two surfaces, bounciness as their sum (at most 1).
class PhysicMaterial final : public Asset {
public:
    /// Coulomb friction coefficient, 0 or more.
    float friction = 0.6f;
    /// Restitution, 0 (no bounce) to 1 (no energy lost).
    float bounciness = 0.f;
};

} // namespace rk
