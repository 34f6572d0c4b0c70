#pragma once

/// Lets navmesh bakes see the level's colliders: solid (non-trigger) box and mesh colliders of the
/// surface's layers become walkable geometry, spheres and capsules blocking boxes. Safe to call again.
void InstallNavColliderSources();
