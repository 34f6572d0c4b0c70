#pragma once

#include "platform/core/Component.h"
#include "platform/physics/BulletMath.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace rk {

class Collider;
class PhysicsWorld;

/// How AddForce and AddExplosionForce apply their amount.
enum class ForceMode {
    /// Newtons over the next step (mass matters).
    Force,
    /// Metres per second squared over the next step (mass ignored).
    Acceleration,
    /// Newton-seconds at once (mass matters).
    Impulse,
    /// Metres per second at once (mass ignored).
    VelocityChange,
};

/// How a body is kept from passing through thin geometry at speed.
enum class CollisionDetectionMode {
    /// Positions are tested at the end of each step only.
    Discrete,
    /// The motion of each step is swept and stopped at the first hit (Bullet CCD).
    Continuous,
    /// As Continuous.
    ContinuousDynamic,
    /// Contacts are looked for ahead of each step's motion, which the solver then respects; the
    /// motion itself is not stopped at a hit. Half the sweeping of the other continuous modes.
    ContinuousSpeculative,
};

/// A simulated body. Its colliders are those on its object and below it that belong to no nearer
/// body. A kinematic body follows its transform before each step (pushing what it meets); a dynamic
/// one is moved by the simulation, which writes its transform after each step, outermost bodies first.
class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kilograms (above 0).
    float mass() const { return mMass; }
    void SetMass(float pMass);
    /// True when the transform drives the body instead of the simulation; may change at run time.
    bool isKinematic() const { return mIsKinematic; }
    void SetIsKinematic(bool pKinematic);
    /// True when world gravity acts on the body.
    bool useGravity() const { return mUseGravity; }
    void SetUseGravity(bool pUseGravity);
    /// Linear damping, the fraction of velocity lost per second (0 to 1).
    float drag() const { return mDrag; }
    void SetDrag(float pDrag);
    /// Angular damping, the fraction of spin lost per second (0 to 1).
    float angularDrag() const { return mAngularDrag; }
    void SetAngularDrag(float pDrag);
    /// True when the simulation never rotates the body.
    bool freezeRotation() const { return mFreezeRotation; }
    void SetFreezeRotation(bool pFreeze);
    CollisionDetectionMode collisionDetectionMode() const { return mDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode pMode);

    /// Linear velocity in metres per second (a kinematic body: its motion over the last step).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& pVelocity);
    /// Angular velocity in radians per second about the world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& pVelocity);
    /// The body's centre of mass in the world.
    glm::vec3 worldCenterOfMass() const;
    /// World position and rotation of the body's object as the simulation last left it.
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Moves the body's object (a kinematic body carries what it touches along; a dynamic one jumps).
    void MovePosition(const glm::vec3& pPosition);
    void MoveRotation(const glm::quat& pRotation);

    /// Pushes the body through its centre of mass; wakes it.
    void AddForce(const glm::vec3& pForce, ForceMode pMode = ForceMode::Force);
    /// Turns the body about a world axis; wakes it.
    void AddTorque(const glm::vec3& pTorque, ForceMode pMode = ForceMode::Force);
    /// Pushes the body at a world point (adds spin); wakes it.
    void AddForceAtPosition(const glm::vec3& pForce, const glm::vec3& pPosition,
                            ForceMode pMode = ForceMode::Force);
    /// Pushes the body away from pPosition with pForce scaled down linearly to 0 at pRadius (radius 0:
    /// no falloff). A positive pUpwards lifts the push as if the blast were that far below its centre.
    void AddExplosionForce(float pForce, const glm::vec3& pPosition, float pRadius, float pUpwards = 0.f,
                           ForceMode pMode = ForceMode::Force);

    /// True when the simulation has put the body to sleep.
    bool IsSleeping() const;
    /// Puts the body to sleep until something touches or moves it.
    void Sleep();
    void WakeUp();

    /// The Bullet body, or null before the body is in the world.
    btRigidBody* bulletBody() const { return mBody.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    /// Builds the Bullet body now if it waits for the next step (so forces and velocities land).
    btRigidBody* Built() const;
    void ApplyVelocityChange(const glm::vec3& pDelta);

    // What every physics step reads, side by side: the sync and the write back visit each body once
    // a step, and the fields they need spread over four cache lines cost more than their arithmetic.
    std::unique_ptr<btRigidBody> mBody;
    bool mIsKinematic = false;
    /// Shapeless, kinematic and jointed to nothing dynamic: Bullet leaves it asleep and its motion over
    /// the last step is worked out only when something asks for it.
    bool mFollowOnly = false;
    /// The object's world-pose count when mLastObjectPose was taken: while it holds, nothing moved it.
    bool mPoseVersionKnown = false;
    uint32_t mPoseVersion = 0;
    int mLayer = 0;
    /// Follow-only: the step whose motion starts at the Bullet body's interpolation transform.
    int64_t mFromStep = 0;
    /// Linear velocity at the start of the last step (kinematic: its motion during the step).
    glm::vec3 mStepVelocity{0.f};
    /// The single collider's frame relative to the object (identity for compound or empty shapes).
    bt::Pose mOffset;
    /// The object's pose as last written or followed, to tell when game code moved it.
    bt::Pose mLastObjectPose;

    float mMass = 1.f;
    float mDrag = 0.f;
    float mAngularDrag = 0.05f;
    bool mUseGravity = true;
    bool mFreezeRotation = false;
    CollisionDetectionMode mDetectionMode = CollisionDetectionMode::Discrete;
    glm::vec3 mPendingVelocity{0.f};
    glm::vec3 mPendingAngularVelocity{0.f};

    // World bookkeeping (owned by PhysicsWorld).
    PhysicsWorld* mWorld = nullptr;
    std::unique_ptr<btCompoundShape> mCompound;
    std::unique_ptr<btCollisionShape> mEmptyShape;
    /// Shapes of colliders that left while still part of the shape; freed at the next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> mRetiredShapes;
    /// The colliders of the shape, by compound child index (index 0 for a single shape).
    std::vector<Collider*> mShapeColliders;
    bool mDirty = false;
    bool mInBulletWorld = false;
    int mDepth = 0;
};

} // namespace rk
