#pragma once

// The rigid half of the demolition kit: puts a mesh, or every fragment under a mesh root, under
// physics when told to, so prepared fragments stand still until their piece crumbles.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"

#include <memory>
#include <vector>

namespace rk {

/// When the component makes its bodies.
enum class RigidInitialization {
    /// Only when Initialize is called.
    ByMethod,
    /// In Start.
    AtStart,
};

/// How the bodies begin.
enum class RigidSimulationType {
    /// Falling and moving at once.
    Dynamic,
    /// Asleep where they stand until something touches or pushes them.
    Sleeping,
    /// Moved only by their transforms.
    Kinematic,
};

/// What happens when a body is hit hard. Fragments never break further here; the setting exists so
/// content states it and a later kind has its place.
enum class RigidDemolitionType { None };

/// What the component's object is.
enum class RigidObjectType {
    /// A single mesh: the object itself becomes a body.
    Mesh,
    /// A parent of fragment meshes: each child with a mesh becomes a body.
    MeshRoot,
};

/// Makes bodies of its object or of the children of a mesh root. Each body gets a convex
/// MeshCollider of its mesh (unless it has a collider) and a Rigidbody whose mass is Density times
/// the volume of its mesh's hull. A body that has been slower than RestSpeed and RestAngularSpeed for
/// RestSeconds is stopped and put to sleep, and so are all of them at once when every awake one has been
/// that slow for as long; a piece woken again by a hit settles the same way.
class RigidDemolition final : public Behaviour {
public:
    /// When the bodies are made.
    RigidInitialization Initialization = RigidInitialization::ByMethod;
    /// How the bodies begin.
    RigidSimulationType SimulationType = RigidSimulationType::Dynamic;
    /// What a hard hit does to a body.
    RigidDemolitionType DemolitionType = RigidDemolitionType::None;
    /// Whether the object or its children become bodies.
    RigidObjectType ObjectType = RigidObjectType::Mesh;
    /// Mass per cubic metre of mesh (a unit cube of density 1 weighs 1 kg).
    float Density = 1.f;
    /// Surface of the colliders it makes; null keeps the default surface.
    std::shared_ptr<const PhysicMaterial> Material;
    /// Speed (m/s) under which a body counts as settling; 0 leaves resting to the physics world.
    float RestSpeed = 0.5f;
    /// Spin (radians per second) under which a body counts as settling.
    float RestAngularSpeed = 2.f;
    /// Seconds a body must have been settling before it is put to sleep.
    float RestSeconds = 0.15f;

    /// Makes the bodies now (once; later calls do nothing).
    void Initialize();
    /// True once Initialize has run.
    bool initialized() const { return mInitialized; }
    /// The bodies made or adopted by Initialize that still exist.
    std::vector<Rigidbody*> bodies() const;
    /// Pushes every body away from a blast (see Rigidbody::AddExplosionForce).
    void AddExplosionForce(float pForce, const glm::vec3& pPosition, float pRadius, float pUpwards = 0.f,
                           ForceMode pMode = ForceMode::Force);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void MakeBody(GameObject* pObject);

    std::vector<Ref<Rigidbody>> mBodies;
    /// Seconds each body of mBodies has been settling.
    std::vector<float> mSettling;
    /// Seconds every awake body of mBodies has been settling at once.
    float mGroupSettling = 0.f;
    bool mInitialized = false;
};

} // namespace rk
