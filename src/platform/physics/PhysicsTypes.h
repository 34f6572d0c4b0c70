#pragma once

namespace rk {

/// Registers the physics components, their fields and the PhysicMaterial asset for content.
void RegisterPhysicsTypes();

} // namespace rk
