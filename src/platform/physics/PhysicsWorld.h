#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

#include <LinearMath/btVector3.h>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btPersistentManifold;
class btRigidBody;

namespace rk {

namespace bt {
struct Pose;
}

class Collider;
class Joint;
class Rigidbody;

/// The Bullet world of the running engine: steps once per fixed step, keeps bodies and transforms in
/// step, and raises trigger and collision events on the behaviours of the objects involved.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The running engine's world, created on first use; null (after one log line) without an engine.
    static PhysicsWorld* Current();
    /// The running engine's world if it exists already.
    static PhysicsWorld* Find();

    void OnFixedStep(float pDeltaTime) override;
    /// One simulation step: follow kinematic bodies, step Bullet, write dynamic bodies back, raise events.
    void Step(float pDeltaTime);
    /// Builds what was added or changed since the last step (steps and queries do this themselves).
    void Flush();

    glm::vec3 gravity() const { return mGravity; }
    void SetGravity(const glm::vec3& pGravity);
    void IgnoreLayerCollision(int pA, int pB, bool pIgnore);
    bool GetIgnoreLayerCollision(int pA, int pB) const;
    bool queriesHitTriggers() const { return mQueriesHitTriggers; }
    void SetQueriesHitTriggers(bool pHit) { mQueriesHitTriggers = pHit; }

    bool Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection, RaycastHit* pHit, float pMaxDistance,
                 int pLayerMask, QueryTriggerInteraction pTriggers);
    int OverlapSphere(const glm::vec3& pCenter, float pRadius, std::vector<Collider*>& pResults,
                      int pLayerMask, QueryTriggerInteraction pTriggers);

    /// How far below the lowest static collider a dynamic body is taken for lost: it is stopped there
    /// and sleeps until something moves or pushes it.
    static constexpr float OUT_OF_WORLD_DEPTH = 30.f;
    /// The lowest point of every static collider and trigger (+infinity when there is none).
    float LowestStatic();

    /// Steps simulated since the world was created.
    int64_t StepCount() const { return mStepCount; }
    /// The Bullet world (for diagnostics and benchmarks).
    btDiscreteDynamicsWorld* bulletWorld() const { return mWorld.get(); }

    /// What a Bullet object stands for (internal: the filter, queries and events read it).
    struct Side {
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        int layer = 0;
        bool trigger = false;
        bool moving = false;
        bool dynamic = false;
    };
    /// Describes a Bullet object; pChildIndex picks the collider of a compound body.
    static Side Describe(const btCollisionObject* pObject, int pChildIndex);
    /// True when the layer matrix and body kinds let the two sides meet.
    bool ShouldPair(const Side& pA, const Side& pB) const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;

    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Pair {
        int IdA = 0;
        int IdB = 0;
        Collider* A = nullptr;
        Collider* B = nullptr;
        ObjectHandle HandleA;
        ObjectHandle HandleB;
        bool Trigger = false;
        // Each side's Enter has been raised: only a side that heard the Enter hears Stay and Exit, so
        // a contact ended by a callback while this step's Enters are still queued stays paired.
        bool EnteredA = false;
        bool EnteredB = false;
        btPersistentManifold* Manifold = nullptr;
        bool operator<(const Pair& pOther) const {
            return IdA != pOther.IdA ? IdA < pOther.IdA : IdB < pOther.IdB;
        }
        bool SameKey(const Pair& pOther) const { return IdA == pOther.IdA && IdB == pOther.IdB; }
    };
    struct Event {
        Pair P;
        EventKind Kind;
        glm::vec3 VelocityA;
        glm::vec3 VelocityB;
        int Count;
        glm::vec3 NormalToA[Collision::MAX_CONTACTS];
        glm::vec3 PointOnA[Collision::MAX_CONTACTS];
        glm::vec3 PointOnB[Collision::MAX_CONTACTS];
        float Separation[Collision::MAX_CONTACTS];
    };

    // Membership, called by the components.
    void AddCollider(Collider* pCollider);
    void RemoveCollider(Collider* pCollider);
    void MarkColliderDirty(Collider* pCollider);
    /// Counts a collider that exists in this world's scene, joined or not (sizes mColliders).
    void KnowCollider(Collider* pCollider);
    /// A collider this world knew is gone (the count only sizes a list, so it never goes below 0).
    void ForgetCollider() { mCollidersKnown -= mCollidersKnown > 0 ? 1 : 0; }
    void AddBody(Rigidbody* pBody);
    void RemoveBody(Rigidbody* pBody);
    void MarkBodyDirty(Rigidbody* pBody);
    /// Re-adds a body whose kind or settings changed, keeping its joints.
    void RefreshBody(Rigidbody* pBody);
    void AddJoint(Joint* pJoint);
    void RemoveJoint(Joint* pJoint);
    void MarkJointDirty(Joint* pJoint);

    void RebuildCollider(Collider* pCollider);
    void RebuildBody(Rigidbody* pBody);
    void BuildJoint(Joint* pJoint);
    void DestroyConstraint(Joint* pJoint);
    void ApplyBodySettings(Rigidbody* pBody);
    void DetachStandalone(Collider* pCollider);
    Rigidbody* FindBody(const Collider* pCollider) const;

    /// True when Bullet can leave a kinematic body's velocity alone: it has no shape to touch anything
    /// with, and no joint passes its motion to a dynamic body.
    static bool CanFollowOnly(const Rigidbody* pBody);
    void BeginFollowing(Rigidbody* pBody);
    /// Hands a follow-only body back to Bullet with the velocities and pose Bullet would have given it.
    void EndFollowing(Rigidbody* pBody);
    /// A follow-only body's motion over the last step, worked out as Bullet works out a kinematic body's.
    void FollowedVelocity(const Rigidbody* pBody, btVector3& pLinear, btVector3& pAngular) const;

    /// Keeps the pose a body's object was last written or followed to, and its change count.
    void RememberPose(Rigidbody* pBody, const bt::Pose& pPose);
    void SyncBeforeStep();
    /// Brings a standalone collider's object to its object's layer and pose; true when either changed.
    bool SyncCollider(Collider* pCollider, btCollisionObject* pObject);
    /// Wakes pObject, unless it is a follow-only body (see CanFollowOnly).
    static void WakeUnlessFollowing(const btCollisionObject* pObject);
    /// Wakes every body touching pObject.
    void WakeTouching(const btCollisionObject* pObject);
    void WriteBack();
    /// LowestStatic without building what waits for the next step.
    float LowestBuiltStatic();
    /// Stops dynamic bodies that fell out of the world, each with the bodies joined to it.
    void StopLostBodies();
    void CollectPairs();
    void RaiseEvents();
    void Dispatch(const Event& pEvent);
    /// The current pair with pPair's key and kind, or null once the contact has ended.
    Pair* FindPair(const Pair& pPair);
    glm::vec3 VelocityOf(const Collider* pCollider) const;

    std::unique_ptr<btCollisionConfiguration> mConfiguration;
    std::unique_ptr<btCollisionDispatcher> mDispatcher;
    std::unique_ptr<btBroadphaseInterface> mBroadphase;
    std::unique_ptr<btConstraintSolver> mSolver;
    std::unique_ptr<btDiscreteDynamicsWorld> mWorld;
    std::unique_ptr<btOverlapFilterCallback> mFilter;

    std::vector<Collider*> mColliders;
    std::vector<Rigidbody*> mBodies; // outermost first
    std::vector<Joint*> mJoints;
    // Colliders alive that have joined this world at least once.
    size_t mCollidersKnown = 0;
    // Scratch list of the colliders below a body while it joins or is rebuilt (kept to stay grown).
    std::vector<Collider*> mFoundColliders;
    // Shapes a rebuilt body let go of, freed once it is back in the world with its new ones.
    std::vector<std::unique_ptr<btCollisionShape>> mRetiring;
    bool mStructureDirty = false;
    bool mBodyOrderDirty = false;
    bool mRefilter = false;

    std::vector<Pair> mPairs;         // touching after the last step, sorted
    std::vector<Pair> mScratch;       // this step's pairs while they are collected
    std::vector<Event> mEvents;       // this step's events while they are raised
    std::vector<Event> mRemovalExits; // exits of removed colliders while they are raised
    // The side whose Enter is going out and the behaviours that have heard it so far: an Exit raised
    // from one of those callbacks reaches only them, and the behaviours after them hear neither.
    struct EnterInProgress {
        int IdA = 0;
        int IdB = 0;
        bool Trigger = false;
        bool SideA = false;
        bool Active = false;
    };
    EnterInProgress mEntering;
    std::vector<ObjectHandle> mHeardEnter;
    bool mRaising = false;

    glm::vec3 mGravity{0.f, -9.81f, 0.f};
    std::array<uint32_t, 32> mLayerMasks;
    bool mQueriesHitTriggers = true;
    int64_t mStepCount = 0;
    /// A body or collider joined the world since the last step: every trigger is tested in the next one.
    bool mTriggersRetest = false;
    float mLastStepDelta = 0.f;
    // A body's kind, shape or joints changed since the last sync: which bodies can follow only is
    // looked at again.
    bool mFollowRecheck = true;
    float mLowestStatic = 0.f;
    bool mLowestStaticDirty = true;
    std::vector<btRigidBody*> mLostGroup;
};

} // namespace rk
