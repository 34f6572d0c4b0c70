#pragma once

namespace rk {
class Collider;
class Transform;
} // namespace rk

/// What the enemy states aim at: the current player's transform and the collider on its object.
struct EnemyTarget {
    /// The current player's transform, or null when no player is registered.
    static rk::Transform* PlayerTransform();
    /// The collider on the current player's object, or null.
    static rk::Collider* PlayerCollider();
    /// Hits the current player once, if there is one.
    static void HitPlayer();
    /// Hits handed to a player since start-up (diagnostics).
    static int HitsDealt() { return sHitsDealt; }

private:
    static inline int sHitsDealt = 0;
};
