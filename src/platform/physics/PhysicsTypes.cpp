/*
 * Binds the names that content uses to the physics enum, material asset, components and joint
 * limits, all through the one TypeRegistry instance. Property takes a setter, so a value passes
 * through the component's own code, while Field takes a pointer to a data member. Collider and
 * Joint are registered before the types that name them as Base.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace rk {

void RegisterPhysicsTypes() {
    auto& registry = TypeRegistry::Instance();
    // For a dynamic body with a shape, every mode but Discrete sets a sweep threshold of half the
    // thinnest extent: bounds of 1 by 0.2 by 1 give 0.1, so shorter steps are not swept.
    registry.Enum<CollisionDetectionMode>(
        "CollisionDetectionMode", {{"Discrete", CollisionDetectionMode::Discrete},
                                   {"Continuous", CollisionDetectionMode::Continuous},
                                   {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                   {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});

    // PhysicsWorld clamps both values when it copies them to Bullet, and uses 0.6 and 0 for a
    // collider without a material. Surfaces with bounciness 0.7 and 0.5 combine to 1, not 1.2.
    RegisterConfigAsset<PhysicMaterial>("PhysicMaterial")
        .Field("friction", &PhysicMaterial::friction)
        .Field("bounciness", &PhysicMaterial::bounciness);

    registry.Component<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::SetMass)
        .Property("isKinematic", &Rigidbody::SetIsKinematic)
        .Property("useGravity", &Rigidbody::SetUseGravity)
        .Property("drag", &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::SetAngularDrag)
        .Property("freezeRotation", &Rigidbody::SetFreezeRotation)
        .Property("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode);

    // A trigger keeps its own Bullet object even under a Rigidbody, while a solid collider there
    // joins the body's shape. Such a body has a single friction and bounciness, taken from its
    // first collider.
    registry.Component<Collider>("Collider")
        .Property("isTrigger", &Collider::SetIsTrigger)
        .Property("material", &Collider::SetMaterial);
    registry.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::SetSize);
    registry.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::SetRadius);
    registry.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Property("center", &CapsuleCollider::SetCenter)
        .Property("radius", &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::SetDirection);
    registry.Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Property("vertices", &MeshCollider::SetVertices)
        .Property("triangles", &MeshCollider::SetTriangles)
        .Property("convex", &MeshCollider::SetConvex)
        .Property("margin", &MeshCollider::SetMargin);

    registry.Struct<JointLimits>("JointLimits")
        .Field("min", &JointLimits::min)
        .Field("max", &JointLimits::max);
    // PhysicsWorld reads these members when it builds the constraint. A null connectedBody ties
    // the joint to the world, and the joint's own body is refused with an error. The anchor is in
    // the local space of the joint's object.
    registry.Component<Joint>("Joint")
        .Field("connectedBody", &Joint::ConnectedBody)
        .Field("anchor", &Joint::Anchor)
        .Field("axis", &Joint::Axis)
        .Field("enableCollision", &Joint::EnableCollision);
    registry.Component<CharacterJoint>("CharacterJoint")
        .Base<Joint>()
        .Field("swingAxis", &CharacterJoint::SwingAxis)
        .Field("lowTwistLimit", &CharacterJoint::LowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::HighTwistLimit)
        .Field("swing1Limit", &CharacterJoint::Swing1Limit)
        .Field("swing2Limit", &CharacterJoint::Swing2Limit);
    registry.Component<HingeJoint>("HingeJoint")
        .Base<Joint>()
        .Field("secondaryAxis", &HingeJoint::SecondaryAxis)
        .Field("useLimits", &HingeJoint::UseLimits)
        .Field("limits", &HingeJoint::Limits);
    registry.Component<FixedJoint>("FixedJoint").Base<Joint>();
}

} // namespace rk
