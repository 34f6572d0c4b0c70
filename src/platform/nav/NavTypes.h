#pragma once

namespace rk {

/// Registers the navigation module's content types: NavMeshAgent, NavMeshObstacle, NavMeshSurface,
/// NavMeshBox, the NavBakeSettings record and the obstacle shape enum.
void RegisterNavTypes();

} // namespace rk
