#pragma once

#include <glm/vec3.hpp>

#include <limits>
#include <vector>

namespace rk {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger volumes.
enum class QueryTriggerInteraction {
    /// As Physics::queriesHitTriggers says.
    UseGlobal,
    Ignore,
    Collide,
};

/// The nearest hit of a ray.
struct RaycastHit {
    /// World position of the hit.
    glm::vec3 point{0.f};
    /// Surface normal at the hit.
    glm::vec3 normal{0.f};
    /// Distance from the ray's origin.
    float distance = 0.f;
    /// The collider hit.
    Collider* collider = nullptr;
    /// The body of that collider, or null for static geometry.
    Rigidbody* rigidbody = nullptr;
    /// The transform of that collider.
    Transform* transform = nullptr;
};

/// Settings and queries of the running engine's physics world (created on first use). Layers are
/// 0 to 31; every pair of layers collides until told otherwise.
class Physics {
public:
    /// Every layer.
    static constexpr int ALL_LAYERS = ~0;
    /// The layer rays skip by default.
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    /// Every layer but IGNORE_RAYCAST_LAYER.
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);
    /// The longest ray a query casts.
    static constexpr float MAX_RAY_DISTANCE = 1e5f;

    /// Acceleration of every body that uses gravity, metres per second squared.
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& pGravity);
    /// Makes colliders of layers pA and pB pass through each other (or collide again).
    static void IgnoreLayerCollision(int pA, int pB, bool pIgnore = true);
    static bool GetIgnoreLayerCollision(int pA, int pB);
    /// Whether queries report triggers by default (true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool pHit);

    /// True when the ray hits a collider of pLayerMask within pMaxDistance.
    static bool Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection,
                        float pMaxDistance = std::numeric_limits<float>::infinity(),
                        int pLayerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction pTriggers = QueryTriggerInteraction::UseGlobal);
    /// As Raycast, filling pHit with the nearest hit.
    static bool Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection, RaycastHit& pHit,
                        float pMaxDistance = std::numeric_limits<float>::infinity(),
                        int pLayerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction pTriggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders of pLayerMask touching or inside the sphere, each once.
    static std::vector<Collider*>
    OverlapSphere(const glm::vec3& pCenter, float pRadius, int pLayerMask = ALL_LAYERS,
                  QueryTriggerInteraction pTriggers = QueryTriggerInteraction::UseGlobal);
    /// As OverlapSphere into a caller's list (cleared first, its storage reused); returns the count.
    static int OverlapSphereNonAlloc(const glm::vec3& pCenter, float pRadius,
                                     std::vector<Collider*>& pResults, int pLayerMask = ALL_LAYERS,
                                     QueryTriggerInteraction pTriggers = QueryTriggerInteraction::UseGlobal);
    /// Brings colliders and bodies added or changed since the last step into the world now.
    static void SyncTransforms();
};

} // namespace rk
