#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TransformPose.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace rk {

namespace {

constexpr int KIND_COLLIDER = 1;
constexpr int KIND_BODY = 2;
// Marks (in a Bullet body's second user index) a body whose motion is only looked ahead of.
constexpr int SPECULATIVE_ONLY = 1;
// Resting contacts hover around zero distance; this much daylight still counts as touching, so a box
// lying on the floor does not flicker between enter and exit.
constexpr float COLLISION_SLOP = 0.005f;
constexpr float SLEEP_AFTER_SECONDS = 0.5f;
// Below these speeds (m/s, rad/s) for that long a body sleeps: low enough that a slow glide or roll
// carries on, high enough that a settling ragdoll's jitter counts as rest.
constexpr float SLEEP_LINEAR_SPEED = 0.25f;
constexpr float SLEEP_ANGULAR_SPEED = 0.35f;
constexpr int FILTER_GROUP = btBroadphaseProxy::DefaultFilter;
constexpr int FILTER_MASK = btBroadphaseProxy::AllFilter;

btScalar CombineFriction(const btCollisionObject* pA, const btCollisionObject* pB) {
    return std::min(pA->getFriction(), pB->getFriction());
}
btScalar CombineRestitution(const btCollisionObject* pA, const btCollisionObject* pB) {
    return std::clamp(pA->getRestitution() + pB->getRestitution(), btScalar(0), btScalar(1));
}

class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld& pWorld) : mWorld(pWorld) {}
    bool needBroadphaseCollision(btBroadphaseProxy* pA, btBroadphaseProxy* pB) const override {
        const auto* a = static_cast<const btCollisionObject*>(pA->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pB->m_clientObject);
        return mWorld.ShouldPair(PhysicsWorld::Describe(a, -1), PhysicsWorld::Describe(b, -1));
    }

private:
    const PhysicsWorld& mWorld;
};

bt::Pose ObjectPose(const GameObject* pObject) {
    return bt::WorldPose(*pObject->transform());
}

int DepthOf(const GameObject* pObject) {
    int depth = 0;
    for (const GameObject* go = pObject->parent(); go != nullptr; go = go->parent())
        ++depth;
    return depth;
}

glm::vec3 AbsScale(const Transform* pTransform) {
    return glm::abs(pTransform->lossyScale());
}

/// True when pComponent is a Behaviour. The answer is kept per class: events ask it of every
/// component of both objects, and a dynamic_cast that fails walks the whole class hierarchy.
bool IsBehaviour(Component* pComponent) {
    struct Known {
        const std::type_info* Type = nullptr;
        bool Behaviour = false;
    };
    constexpr size_t SLOTS = 128;
    thread_local std::array<Known, SLOTS> tKnown;
    const std::type_info* type = &typeid(*pComponent);
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) & (SLOTS - 1);
    for (size_t probe = 0; probe < SLOTS; ++probe, slot = (slot + 1) & (SLOTS - 1)) {
        Known& known = tKnown[slot];
        if (known.Type == type) return known.Behaviour;
        if (known.Type == nullptr) {
            known = {type, dynamic_cast<Behaviour*>(pComponent) != nullptr};
            return known.Behaviour;
        }
    }
    return dynamic_cast<Behaviour*>(pComponent) != nullptr;
}

template <class F>
void ForEachBehaviour(GameObject* pObject, F&& pCall) {
    const ObjectHandle handle = pObject->Handle();
    // Callbacks may add or destroy components: the behaviours are taken first (into the buffer that
    // snapshots share, a nested pass stacking its own after them) and each is looked up again before
    // its turn, so one destroyed never hides the next from the event.
    std::vector<ObjectHandle>& taken = detail::SnapshotBuffer();
    const size_t begin = taken.size();
    for (const auto& component : pObject->components())
        if (IsBehaviour(component.get())) taken.push_back(component->Handle());
    const size_t end = taken.size();
    for (size_t i = begin; i < end; ++i) {
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(taken[i]))) pCall(b);
        if (!Object::IsAlive(handle)) break;
    }
    taken.resize(begin);
}

/// Grows pList's capacity to at least pCount, doubling, so calls for a little more each stay cheap.
template <class V>
void ReserveRoom(V& pList, size_t pCount) {
    if (pList.capacity() < pCount) pList.reserve(std::max(pCount, 2 * pList.capacity()));
}

bool LayerInMask(int pMask, int pLayer) {
    return ((static_cast<uint32_t>(pMask) >> pLayer) & 1u) != 0;
}

bool WantTriggers(const PhysicsWorld& pWorld, QueryTriggerInteraction pTriggers) {
    return pTriggers == QueryTriggerInteraction::Collide ||
           (pTriggers == QueryTriggerInteraction::UseGlobal && pWorld.queriesHitTriggers());
}

/// Bullet's world, spared work it does for nothing: predicting sleeping bodies, and sweeping a
/// speculative body a second time. Bullet sweeps a fast continuous body's motion twice a step: once
/// to put contacts ahead of it that the solver respects, and again to stop the motion at the first
/// hit. A speculative body takes only the first: the contacts ahead keep it out of what it would
/// reach, at half the sweeping.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* pDispatcher, btBroadphaseInterface* pBroadphase, btConstraintSolver* pSolver,
                  btCollisionConfiguration* pConfiguration)
        : btDiscreteDynamicsWorld(pDispatcher, pBroadphase, pSolver, pConfiguration) {
        // Room for a large level's bodies from the start: a list grown in play would allocate mid-step.
        mLookAheadOnly.reserve(1024);
    }

protected:
    // Bullet damps and predicts every dynamic body each step, asleep or not. A sleeping body has no
    // velocity, and its predicted pose is read only once it is awake, by when this has run for it.
    void predictUnconstraintMotion(btScalar pTimeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(pTimeStep);
            body->predictIntegratedTransform(pTimeStep, body->getInterpolationWorldTransform());
        }
    }

    void integrateTransforms(btScalar pTimeStep) override {
        mLookAheadOnly.clear();
        ReserveRoom(mLookAheadOnly, static_cast<size_t>(m_nonStaticRigidBodies.size()));
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getUserIndex2() != SPECULATIVE_ONLY || body->getCcdMotionThreshold() == 0 ||
                !body->isActive())
                continue;
            mLookAheadOnly.emplace_back(body, body->getCcdMotionThreshold());
            body->setCcdMotionThreshold(0);
        }
        btDiscreteDynamicsWorld::integrateTransforms(pTimeStep);
        for (const auto& [body, threshold] : mLookAheadOnly)
            body->setCcdMotionThreshold(threshold);
    }

private:
    std::vector<std::pair<btRigidBody*, btScalar>> mLookAheadOnly;
};

} // namespace

PhysicsWorld::PhysicsWorld() {
    mLayerMasks.fill(0xFFFFFFFFu);
    mConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    mDispatcher = std::make_unique<btCollisionDispatcher>(mConfiguration.get());
    mBroadphase = std::make_unique<btDbvtBroadphase>();
    mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    mWorld = std::make_unique<DynamicsWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(),
                                             mConfiguration.get());
    mWorld->setGravity(bt::ToBt(mGravity));
    // Only awake objects get their bounds refreshed; the sync refreshes a static collider it moves.
    mWorld->setForceUpdateAllAabbs(false);
    // Bodies at rest sleep after this long: a settled ragdoll or a pile of fragments stops costing
    // solver and contact time within a fraction of a second instead of two.
    gDeactivationTime = SLEEP_AFTER_SECONDS;
    mFilter = std::make_unique<LayerFilter>(*this);
    mWorld->getPairCache()->setOverlapFilterCallback(mFilter.get());
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    mPairs.reserve(256);
    mScratch.reserve(256);
    mEvents.reserve(256);
    mRemovalExits.reserve(64);
    mHeardEnter.reserve(16);
    mLostGroup.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    for (Joint* j : mJoints) {
        DestroyConstraint(j);
        j->mWorld = nullptr;
    }
    for (Rigidbody* b : mBodies) {
        if (b->mInBulletWorld) mWorld->removeRigidBody(b->mBody.get());
        b->mInBulletWorld = false;
        b->mWorld = nullptr;
    }
    for (Collider* c : mColliders) {
        DetachStandalone(c);
        c->mWorld = nullptr;
        c->mBody = nullptr;
    }
    mWorld.reset();
    mSolver.reset();
    mBroadphase.reset();
    mDispatcher.reset();
    mConfiguration.reset();
    mFilter.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        static bool sLogged = false;
        if (!sLogged) Log::Error("physics used without a running engine; nothing happens");
        sLogged = true;
        return nullptr;
    }
    return &engine->GetSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const glm::vec3& pGravity) {
    mGravity = pGravity;
    mWorld->setGravity(bt::ToBt(pGravity));
    for (Rigidbody* b : mBodies)
        if (b->mBody && !b->mUseGravity) b->mBody->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::IgnoreLayerCollision(int pA, int pB, bool pIgnore) {
    if (pA < 0 || pA > 31 || pB < 0 || pB > 31) {
        Log::Errorf("IgnoreLayerCollision: layers must be 0..31, got {} and {}", pA, pB);
        return;
    }
    const uint32_t bitA = 1u << pA, bitB = 1u << pB;
    if (pIgnore) {
        mLayerMasks[pA] &= ~bitB;
        mLayerMasks[pB] &= ~bitA;
    } else {
        mLayerMasks[pA] |= bitB;
        mLayerMasks[pB] |= bitA;
    }
    mRefilter = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int pA, int pB) const {
    if (pA < 0 || pA > 31 || pB < 0 || pB > 31) return false;
    return (mLayerMasks[pA] & (1u << pB)) == 0;
}

PhysicsWorld::Side PhysicsWorld::Describe(const btCollisionObject* pObject, int pChildIndex) {
    Side s;
    if (pObject == nullptr) return s;
    if (pObject->getUserIndex() == KIND_COLLIDER) {
        auto* c = static_cast<Collider*>(pObject->getUserPointer());
        s.collider = c;
        s.body = c->mBody;
        s.layer = c->mLayer;
        s.trigger = c->mIsTrigger;
        s.moving = c->mBody != nullptr;
    } else if (pObject->getUserIndex() == KIND_BODY) {
        auto* b = static_cast<Rigidbody*>(pObject->getUserPointer());
        s.body = b;
        s.layer = b->mLayer;
        s.moving = true;
        s.dynamic = !b->mIsKinematic;
        const int index = b->mCompound ? pChildIndex : 0;
        if (index >= 0 && index < static_cast<int>(b->mShapeColliders.size()))
            s.collider = b->mShapeColliders[index];
    }
    return s;
}

bool PhysicsWorld::ShouldPair(const Side& pA, const Side& pB) const {
    if (pA.body != nullptr && pA.body == pB.body) return false;
    if ((mLayerMasks[pA.layer] & (1u << pB.layer)) == 0) return false;
    // Triggers need something that moves on one side; solid contacts need something the solver moves.
    if (pA.trigger || pB.trigger) return pA.moving || pB.moving;
    return pA.dynamic || pB.dynamic;
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::AddCollider(Collider* pCollider) {
    if (pCollider->mWorld == this) return;
    KnowCollider(pCollider);
    pCollider->mWorld = this;
    mColliders.push_back(pCollider);
    MarkColliderDirty(pCollider);
}

void PhysicsWorld::KnowCollider(Collider* pCollider) {
    if (pCollider->mKnownBy == this) return;
    // Room for every collider alive that may join, so one switched on late (a limp ragdoll's, off
    // since it woke) joins without growing the list.
    pCollider->mKnownBy = this;
    ++mCollidersKnown;
    ReserveRoom(mColliders, mCollidersKnown);
}

void PhysicsWorld::MarkColliderDirty(Collider* pCollider) {
    pCollider->mDirty = true;
    mStructureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* pCollider) {
    if (pCollider->mWorld != this) return;
    // Take it out of every structure first: the exit callbacks may destroy anything, this one included.
    // The exits wait at the end of one shared list, so a removal from inside a callback stacks its
    // own after them and takes them off again, and no removal allocates once the list has grown.
    const size_t first = mRemovalExits.size();
    for (const Pair& p : mPairs)
        if ((p.A == pCollider || p.B == pCollider) && (p.EnteredA || p.EnteredB))
            mRemovalExits.push_back(
                {p, EventKind::Exit, VelocityOf(p.A), VelocityOf(p.B), 0, {}, {}, {}, {}});
    const size_t last = mRemovalExits.size();
    std::erase_if(mPairs, [pCollider](const Pair& p) { return p.A == pCollider || p.B == pCollider; });

    DetachStandalone(pCollider);
    if (pCollider->mInBodyShape && pCollider->mBody != nullptr) {
        Rigidbody* body = pCollider->mBody;
        std::replace(body->mShapeColliders.begin(), body->mShapeColliders.end(), pCollider,
                     static_cast<Collider*>(nullptr));
        // The body's shape still points at this collider's shape until it is rebuilt.
        if (pCollider->mShape) body->mRetiredShapes.push_back(std::move(pCollider->mShape));
        MarkBodyDirty(body);
    }
    pCollider->mShape.reset();
    pCollider->mBody = nullptr;
    pCollider->mInBodyShape = false;
    pCollider->mDirty = false;
    pCollider->mWorld = nullptr;
    std::erase(mColliders, pCollider);

    for (size_t k = first; k < last; ++k) {
        // A copy: a nested removal may grow the list and move its entries.
        const Event exit = mRemovalExits[k];
        Dispatch(exit);
    }
    mRemovalExits.erase(mRemovalExits.begin() + static_cast<std::ptrdiff_t>(first), mRemovalExits.end());
}

void PhysicsWorld::DetachStandalone(Collider* pCollider) {
    if (!pCollider->mObject) return;
    mLowestStaticDirty = true;
    mWorld->removeCollisionObject(pCollider->mObject.get());
    pCollider->mObject.reset();
}

void PhysicsWorld::AddBody(Rigidbody* pBody) {
    if (pBody->mWorld == this) return;
    pBody->mWorld = this;
    mBodies.push_back(pBody);
    mBodyOrderDirty = true;
    MarkBodyDirty(pBody);
    // Colliders below may have belonged to an outer body or been static until now.
    pBody->gameObject()->GetComponentsInChildren<Collider>(mFoundColliders, false);
    for (Collider* c : mFoundColliders)
        if (c->mWorld == this) MarkColliderDirty(c);
    // Room for every collider below, switched off ones included: a ragdoll part whose colliders
    // come on when its enemy dies then rebuilds without allocating.
    pBody->mShapeColliders.reserve(mFoundColliders.size());
    pBody->mRetiredShapes.reserve(mFoundColliders.size());
    // A rebuild retires at most the body's old shapes and its colliders' ones.
    ReserveRoom(mRetiring, 2 * mFoundColliders.size());
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* pBody) {
    pBody->mDirty = true;
    mStructureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* pBody) {
    if (pBody->mWorld != this) return;
    for (Joint* j : mJoints)
        if (j->mBodyA == pBody || j->mBodyB == pBody) {
            DestroyConstraint(j);
            j->mDirty = true;
        }
    if (pBody->mInBulletWorld) mWorld->removeRigidBody(pBody->mBody.get());
    pBody->mInBulletWorld = false;
    // Its colliders stay; they become static or join another body at the next step.
    for (Collider* c : mColliders)
        if (c->mBody == pBody) {
            c->mBody = nullptr;
            c->mInBodyShape = false;
            MarkColliderDirty(c);
        }
    pBody->mBody.reset();
    pBody->mFollowOnly = false;
    pBody->mCompound.reset();
    pBody->mEmptyShape.reset();
    pBody->mRetiredShapes.clear();
    pBody->mShapeColliders.clear();
    pBody->mDirty = false;
    pBody->mWorld = nullptr;
    std::erase(mBodies, pBody);
    mStructureDirty = true;
}

void PhysicsWorld::RefreshBody(Rigidbody* pBody) {
    if (!pBody->mBody) return;
    if (pBody->mInBulletWorld) mWorld->removeRigidBody(pBody->mBody.get());
    ApplyBodySettings(pBody);
    mWorld->addRigidBody(pBody->mBody.get(), FILTER_GROUP, FILTER_MASK);
    pBody->mInBulletWorld = true;
    mTriggersRetest = true;
    RememberPose(pBody, ObjectPose(pBody->gameObject()));
}

void PhysicsWorld::AddJoint(Joint* pJoint) {
    if (pJoint->mWorld == this) return;
    pJoint->mWorld = this;
    mJoints.push_back(pJoint);
    MarkJointDirty(pJoint);
}

void PhysicsWorld::MarkJointDirty(Joint* pJoint) {
    pJoint->mDirty = true;
    mStructureDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint* pJoint) {
    if (pJoint->mWorld != this) return;
    DestroyConstraint(pJoint);
    pJoint->mWorld = nullptr;
    std::erase(mJoints, pJoint);
}

void PhysicsWorld::DestroyConstraint(Joint* pJoint) {
    if (pJoint->mConstraint) {
        mWorld->removeConstraint(pJoint->mConstraint.get());
        pJoint->mConstraint.reset();
        mFollowRecheck = true;
    }
    pJoint->mBodyA = nullptr;
    pJoint->mBodyB = nullptr;
}

Rigidbody* PhysicsWorld::FindBody(const Collider* pCollider) const {
    for (const GameObject* go = pCollider->gameObject(); go != nullptr; go = go->parent()) {
        for (const auto& component : go->components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->mWorld == this) return body;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building

void PhysicsWorld::Flush() {
    // Rebuilding one thing can mark another (a collider marks its body), so run until settled.
    for (int pass = 0; pass < 4 && mStructureDirty; ++pass) {
        mStructureDirty = false;
        for (size_t i = 0; i < mColliders.size(); ++i)
            if (mColliders[i]->mDirty) RebuildCollider(mColliders[i]);
        for (size_t i = 0; i < mBodies.size(); ++i)
            if (mBodies[i]->mDirty) RebuildBody(mBodies[i]);
        for (Joint* j : mJoints)
            if (j->mDirty || !j->mConstraint) BuildJoint(j);
    }
    if (mBodyOrderDirty) {
        // Outermost first, so writing a parent's pose never moves a child already written.
        std::stable_sort(mBodies.begin(), mBodies.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->mDepth < b->mDepth; });
        mBodyOrderDirty = false;
    }
}

void PhysicsWorld::RebuildCollider(Collider* pCollider) {
    pCollider->mDirty = false;
    if (pCollider->mInBodyShape && pCollider->mBody != nullptr) {
        Rigidbody* old = pCollider->mBody;
        std::replace(old->mShapeColliders.begin(), old->mShapeColliders.end(), pCollider,
                     static_cast<Collider*>(nullptr));
        if (pCollider->mShape) old->mRetiredShapes.push_back(std::move(pCollider->mShape));
        MarkBodyDirty(old);
    }
    DetachStandalone(pCollider);
    pCollider->mInBodyShape = false;
    pCollider->mLayer = pCollider->gameObject()->layer();

    Rigidbody* owner = FindBody(pCollider);
    pCollider->mBody = owner;
    if (!pCollider->mIsTrigger && owner != nullptr) {
        // Part of the body's shape: the body builds it.
        MarkBodyDirty(owner);
        return;
    }
    pCollider->mShape.reset();
    pCollider->mShape = pCollider->CreateShape(AbsScale(pCollider->transform()));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(pCollider->mShape.get());
    if (pCollider->mIsTrigger) {
        // Triggers move with whatever carries them. Awake, one is tested even against sleeping
        // bodies; the sync keeps it awake only for the step after a change (see SyncBeforeStep).
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        object->forceActivationState(ACTIVE_TAG);
    } else {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Static geometry counts as asleep, as Bullet's own static bodies do: a body resting on it
        // then sleeps for real, its contacts no longer tested every step.
        object->setActivationState(ISLAND_SLEEPING);
    }
    mTriggersRetest = true;
    pCollider->mLastFrame = pCollider->WorldFrame();
    pCollider->mFrameVersion = pCollider->transform()->WatchWorldPose();
    pCollider->mFrameVersionKnown = true;
    object->setWorldTransform(pCollider->mLastFrame.ToBullet());
    const PhysicMaterial* material = pCollider->mMaterial.get();
    object->setFriction(material != nullptr ? std::max(0.f, material->friction) : 0.6f);
    object->setRestitution(material != nullptr ? std::clamp(material->bounciness, 0.f, 1.f) : 0.f);
    object->setUserPointer(pCollider);
    object->setUserIndex(KIND_COLLIDER);
    mWorld->addCollisionObject(object.get(), FILTER_GROUP, FILTER_MASK);
    pCollider->mObject = std::move(object);
    mLowestStaticDirty = true;
}

void PhysicsWorld::RebuildBody(Rigidbody* pBody) {
    pBody->mDirty = false;
    GameObject* go = pBody->gameObject();
    pBody->mLayer = go->layer();
    const int depth = DepthOf(go);
    if (depth != pBody->mDepth) mBodyOrderDirty = true;
    pBody->mDepth = depth;

    std::vector<Collider*>& colliders = mFoundColliders;
    go->GetComponentsInChildren<Collider>(colliders, false);
    std::erase_if(colliders, [this, pBody](const Collider* c) {
        return !(c->mWorld == this && c->mBody == pBody && !c->mIsTrigger && !c->mDirty);
    });

    // Old shapes stay alive until the body has been re-added with the new one.
    std::vector<std::unique_ptr<btCollisionShape>>& retired = mRetiring;
    for (std::unique_ptr<btCollisionShape>& old : pBody->mRetiredShapes)
        retired.push_back(std::move(old));
    pBody->mRetiredShapes.clear();
    std::unique_ptr<btCompoundShape> oldCompound = std::move(pBody->mCompound);
    std::unique_ptr<btCollisionShape> oldEmpty = std::move(pBody->mEmptyShape);
    if (pBody->mInBulletWorld) {
        mWorld->removeRigidBody(pBody->mBody.get());
        pBody->mInBulletWorld = false;
    }

    const bt::Pose objectPose = ObjectPose(go);
    for (Collider* c : colliders) {
        if (c->mShape) retired.push_back(std::move(c->mShape));
        c->mShape = c->CreateShape(AbsScale(c->transform()));
        c->mInBodyShape = true;
    }
    pBody->mShapeColliders = colliders;
    btCollisionShape* shape = nullptr;
    if (colliders.empty()) {
        pBody->mEmptyShape = std::make_unique<btEmptyShape>();
        shape = pBody->mEmptyShape.get();
        pBody->mOffset = {};
    } else if (colliders.size() == 1) {
        // One shape: the body sits at the shape's frame, so no compound is needed.
        shape = colliders[0]->mShape.get();
        pBody->mOffset = objectPose.Inverse() * colliders[0]->WorldFrame();
    } else {
        pBody->mCompound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
        for (Collider* c : colliders)
            pBody->mCompound->addChildShape((objectPose.Inverse() * c->WorldFrame()).ToBullet(),
                                            c->mShape.get());
        shape = pBody->mCompound.get();
        pBody->mOffset = {};
    }

    const btTransform world = (objectPose * pBody->mOffset).ToBullet();
    const bool fresh = !pBody->mBody;
    // Its velocity comes from the motion up to here, before the pose is set afresh.
    EndFollowing(pBody);
    // Its joints hold frames in the body's space, which moved with the new shape's offset.
    if (!fresh)
        for (Joint* j : mJoints)
            if (j->mBodyA == pBody || j->mBodyB == pBody) MarkJointDirty(j);
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape);
        pBody->mBody = std::make_unique<btRigidBody>(info);
        pBody->mBody->setUserPointer(pBody);
        pBody->mBody->setUserIndex(KIND_BODY);
    } else {
        pBody->mBody->setCollisionShape(shape);
    }
    btRigidBody* rb = pBody->mBody.get();
    rb->setWorldTransform(world);
    rb->setInterpolationWorldTransform(world);
    ApplyBodySettings(pBody);
    if (fresh && !pBody->mIsKinematic) {
        rb->setLinearVelocity(bt::ToBt(pBody->mPendingVelocity));
        rb->setAngularVelocity(bt::ToBt(pBody->mPendingAngularVelocity));
        rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
        rb->setInterpolationAngularVelocity(rb->getAngularVelocity());
    }
    pBody->mPendingVelocity = pBody->mPendingAngularVelocity = glm::vec3(0.f);
    mWorld->addRigidBody(rb, FILTER_GROUP, FILTER_MASK);
    pBody->mInBulletWorld = true;
    mTriggersRetest = true;
    RememberPose(pBody, objectPose);
    retired.clear();
}

void PhysicsWorld::RememberPose(Rigidbody* pBody, const bt::Pose& pPose) {
    pBody->mLastObjectPose = pPose;
    pBody->mPoseVersion = pBody->transform()->WatchWorldPose();
    pBody->mPoseVersionKnown = true;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* pBody) {
    EndFollowing(pBody);
    mFollowRecheck = true;
    btRigidBody* rb = pBody->mBody.get();
    btCollisionShape* shape = rb->getCollisionShape();
    const bool empty = shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (empty) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (pBody->mIsKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.f, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body that stops moving sleeps like any other, so it leaves the broadphase update
        // and wakes nothing; the sync wakes it when its object moves again. One without a shape (an
        // animated ragdoll bone whose collider is off) can touch nothing: it follows its object and
        // keeps its velocity, but its bounds are never refreshed.
        rb->forceActivationState(empty ? DISABLE_SIMULATION : ACTIVE_TAG);
        rb->setDeactivationTime(0.f);
    } else {
        const float mass = std::max(pBody->mMass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (empty)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(mass, inertia);
        rb->updateInertiaTensor();
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0.f);
    }
    rb->setSleepingThresholds(SLEEP_LINEAR_SPEED, SLEEP_ANGULAR_SPEED);
    rb->setDamping(std::clamp(pBody->mDrag, 0.f, 1.f), std::clamp(pBody->mAngularDrag, 0.f, 1.f));
    if (pBody->mUseGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(bt::ToBt(mGravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setAngularFactor(pBody->mFreezeRotation ? 0.f : 1.f);
    if (!pBody->mIsKinematic && pBody->mDetectionMode != CollisionDetectionMode::Discrete && !empty) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float inner = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        // A step shorter than half the body's thinnest extent leaves its centre on the near side of
        // any surface it reaches, so the contact pushes it back; only faster steps need the sweep.
        rb->setCcdMotionThreshold(inner);
        rb->setCcdSweptSphereRadius(inner * 0.9f);
    } else {
        rb->setCcdMotionThreshold(0.f);
        rb->setCcdSweptSphereRadius(0.f);
    }
    rb->setUserIndex2(
        pBody->mDetectionMode == CollisionDetectionMode::ContinuousSpeculative ? SPECULATIVE_ONLY : 0);
    const PhysicMaterial* material = nullptr;
    for (const Collider* c : pBody->mShapeColliders)
        if (c != nullptr) {
            material = c->mMaterial.get();
            break;
        }
    rb->setFriction(material != nullptr ? std::max(0.f, material->friction) : 0.6f);
    rb->setRestitution(material != nullptr ? std::clamp(material->bounciness, 0.f, 1.f) : 0.f);
}

void PhysicsWorld::BuildJoint(Joint* pJoint) {
    pJoint->mDirty = false;
    DestroyConstraint(pJoint);
    Rigidbody* own = pJoint->GetComponent<Rigidbody>();
    if (own == nullptr || own->mWorld != this || !own->mBody) return;
    Rigidbody* connected = pJoint->ConnectedBody.Get();
    if (connected != nullptr && (connected->mWorld != this || !connected->mBody)) return;
    if (connected == own) {
        Log::Errorf("Joint on '{}': connectedBody is the joint's own body; the joint does nothing",
                    pJoint->name());
        return;
    }
    const Transform* t = own->transform();
    glm::vec3 x, z;
    pJoint->FrameAxes(t->rotation(), x, z);
    const glm::vec3 y = glm::cross(z, x);
    const glm::vec3 pivot = t->TransformPoint(pJoint->Anchor);
    const btTransform frame(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z), bt::ToBt(pivot));
    btRigidBody& b = *own->mBody;
    btRigidBody& a = connected != nullptr ? *connected->mBody : btTypedConstraint::getFixedBody();
    // Both sides are taken through the objects' poses, which game code may have moved since the
    // last step (the bodies follow at the next sync), and kept on the connected side in its object's
    // space: a body rebuilt with another shape sits at another offset from its object.
    const bt::Pose world = bt::Pose::FromBullet(frame);
    const ObjectHandle connectedHandle = connected != nullptr ? connected->Handle() : ObjectHandle{};
    if (!pJoint->mConnectedFrameKnown || !(pJoint->mConnectedFrameBody == connectedHandle)) {
        pJoint->mConnectedFrame =
            connected != nullptr ? ObjectPose(connected->gameObject()).Inverse() * world : world;
        pJoint->mConnectedFrameBody = connectedHandle;
        pJoint->mConnectedFrameKnown = true;
    }
    const bt::Pose offsetA = connected != nullptr ? connected->mOffset : bt::Pose{};
    const btTransform frameA = (offsetA.Inverse() * pJoint->mConnectedFrame).ToBullet();
    const btTransform frameB =
        (own->mOffset.Inverse() * ObjectPose(own->gameObject()).Inverse() * world).ToBullet();
    pJoint->mConstraint = pJoint->CreateConstraint(a, b, frameA, frameB);
    if (!pJoint->mConstraint) return;
    mWorld->addConstraint(pJoint->mConstraint.get(), !pJoint->EnableCollision);
    mFollowRecheck = true;
    pJoint->mBodyA = connected;
    pJoint->mBodyB = own;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::OnFixedStep(float pDeltaTime) {
    Step(pDeltaTime);
}

void PhysicsWorld::Step(float pDeltaTime) {
    if (!(pDeltaTime > 0.f)) return;
    Flush();
    SyncBeforeStep();
    mWorld->stepSimulation(pDeltaTime, 0, pDeltaTime);
    ++mStepCount;
    mLastStepDelta = pDeltaTime;
    WriteBack();
    StopLostBodies();
    CollectPairs();
    RaiseEvents();
}

void PhysicsWorld::SyncBeforeStep() {
    for (Rigidbody* b : mBodies) {
        btRigidBody* rb = b->mBody.get();
        if (rb == nullptr) continue;
        const GameObject* go = b->gameObject();
        if (go->layer() != b->mLayer) {
            b->mLayer = go->layer();
            mWorld->refreshBroadphaseProxy(rb);
            // What it rests on may no longer hold it.
            if (!b->mFollowOnly) rb->activate(true);
        }
        if (!b->mIsKinematic)
            b->mStepVelocity = bt::ToGlm(rb->getLinearVelocity());
        else if (mFollowRecheck && CanFollowOnly(b) != b->mFollowOnly)
            b->mFollowOnly ? EndFollowing(b) : BeginFollowing(b);
        else if (b->mFollowOnly && rb->getActivationState() != ISLAND_SLEEPING)
            // Woken between steps (Bullet has not run since): asleep again, it stays Bullet-free.
            rb->forceActivationState(ISLAND_SLEEPING);
        // Most bodies did not move since the last look (resting props, idle bones, static rooms):
        // their pose is not even computed.
        const uint32_t version = go->transform()->WatchWorldPose();
        if (b->mPoseVersionKnown && version == b->mPoseVersion) continue;
        b->mPoseVersion = version;
        b->mPoseVersionKnown = true;
        const bt::Pose pose = ObjectPose(go);
        if (!bt::PoseMoved(pose, b->mLastObjectPose)) continue;
        const btTransform t = (pose * b->mOffset).ToBullet();
        b->mLastObjectPose = pose;
        if (b->mFollowOnly) {
            // Where this step's motion starts, kept as Bullet keeps it for the kinematic bodies it runs.
            const int64_t step = mStepCount + 1;
            if (b->mFromStep != step) rb->setInterpolationWorldTransform(rb->getWorldTransform());
            b->mFromStep = step;
            rb->setWorldTransform(t);
            continue;
        }
        rb->setWorldTransform(t);
        // A kinematic body's velocity comes from this move during the step; a dynamic one was moved by
        // game code and jumps there, keeping its velocity.
        if (!b->mIsKinematic) rb->setInterpolationWorldTransform(t);
        rb->activate(true);
    }
    mFollowRecheck = false;
    // Static colliders and kinematic bodies join the world asleep (Bullet counts both as static), so
    // every trigger is tested once after anything joins: it may have joined inside one.
    const int64_t step = mStepCount + 1;
    for (Collider* c : mColliders) {
        btCollisionObject* object = c->mObject.get();
        if (object == nullptr) continue;
        if (SyncCollider(c, object) || mTriggersRetest) c->mTestThrough = step;
        if (c->mIsTrigger) {
            const int state = step <= c->mTestThrough ? ACTIVE_TAG : ISLAND_SLEEPING;
            if (object->getActivationState() != state) object->forceActivationState(state);
        }
    }
    mTriggersRetest = false;
    if (mRefilter) {
        // Pairs are filtered when they form, so a changed layer matrix re-forms every pair.
        mRefilter = false;
        btCollisionObjectArray& objects = mWorld->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            mWorld->refreshBroadphaseProxy(objects[i]);
            // A sleeping body must notice the ground it rests on is gone.
            if (!objects[i]->isStaticObject()) WakeUnlessFollowing(objects[i]);
        }
    }
}

bool PhysicsWorld::CanFollowOnly(const Rigidbody* pBody) {
    btRigidBody* rb = pBody->mBody.get();
    if (!pBody->mIsKinematic || pBody->mEmptyShape == nullptr ||
        rb->getCollisionShape() != pBody->mEmptyShape.get())
        return false;
    // The solver reads a kinematic body's velocity where a joint ties it to a dynamic one.
    for (int k = 0; k < rb->getNumConstraintRefs(); ++k) {
        btTypedConstraint* joint = rb->getConstraintRef(k);
        const btRigidBody& other =
            &joint->getRigidBodyA() == rb ? joint->getRigidBodyB() : joint->getRigidBodyA();
        if (!other.isStaticOrKinematicObject()) return false;
    }
    return true;
}

void PhysicsWorld::BeginFollowing(Rigidbody* pBody) {
    // Bullet works out the velocity of every kinematic body that is not asleep, every step; the bones
    // of a living enemy are such bodies, and nothing reads their velocity until they go limp. Asleep,
    // Bullet leaves them alone; the interpolation transform already holds where Bullet would start
    // the coming step's motion.
    pBody->mFollowOnly = true;
    pBody->mFromStep = mStepCount + 1;
    pBody->mBody->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::EndFollowing(Rigidbody* pBody) {
    if (!pBody->mFollowOnly) return;
    pBody->mFollowOnly = false;
    btRigidBody* rb = pBody->mBody.get();
    if (pBody->mFromStep <= mStepCount) {
        // What Bullet's own pass would have left after the last step.
        btVector3 linear, angular;
        FollowedVelocity(pBody, linear, angular);
        rb->setLinearVelocity(linear);
        rb->setAngularVelocity(angular);
        rb->setInterpolationLinearVelocity(linear);
        rb->setInterpolationAngularVelocity(angular);
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        pBody->mStepVelocity = bt::ToGlm(linear);
    }
    rb->forceActivationState(DISABLE_SIMULATION);
}

void PhysicsWorld::FollowedVelocity(const Rigidbody* pBody, btVector3& pLinear, btVector3& pAngular) const {
    const btRigidBody* rb = pBody->mBody.get();
    if (pBody->mFromStep > mStepCount) {
        // No step since it began following: Bullet's last word stands.
        pLinear = rb->getLinearVelocity();
        pAngular = rb->getAngularVelocity();
        return;
    }
    // Not moved by the last step: from where it is, as Bullet would (its result need not be exactly 0).
    const btTransform& to = rb->getWorldTransform();
    const btTransform& from = pBody->mFromStep == mStepCount ? rb->getInterpolationWorldTransform() : to;
    btTransformUtil::calculateVelocity(from, to, mLastStepDelta, pLinear, pAngular);
}

bool PhysicsWorld::SyncCollider(Collider* pCollider, btCollisionObject* pObject) {
    bool changed = false;
    const int layer = pCollider->gameObject()->layer();
    if (layer != pCollider->mLayer) {
        pCollider->mLayer = layer;
        mWorld->refreshBroadphaseProxy(pObject);
        WakeTouching(pObject);
        changed = true;
    }
    const uint32_t version = pCollider->transform()->WatchWorldPose();
    if (pCollider->mFrameVersionKnown && version == pCollider->mFrameVersion) return changed;
    pCollider->mFrameVersion = version;
    pCollider->mFrameVersionKnown = true;
    const bt::Pose frame = pCollider->WorldFrame();
    if (!bt::PoseMoved(frame, pCollider->mLastFrame)) return changed;
    pObject->setWorldTransform(frame.ToBullet());
    mWorld->updateSingleAabb(pObject);
    mLowestStatic = std::min(mLowestStatic, pObject->getBroadphaseHandle()->m_aabbMin.y());
    WakeTouching(pObject);
    pCollider->mLastFrame = frame;
    return true;
}

void PhysicsWorld::WakeUnlessFollowing(const btCollisionObject* pObject) {
    // A shapeless body has (empty) manifolds with what overlaps its bounds, yet nothing to wake for;
    // woken, Bullet would take over its velocity from the next step on.
    if (pObject->getUserIndex() == KIND_BODY &&
        static_cast<const Rigidbody*>(pObject->getUserPointer())->mFollowOnly)
        return;
    const_cast<btCollisionObject*>(pObject)->activate(true);
}

void PhysicsWorld::WakeTouching(const btCollisionObject* pObject) {
    // A trigger pushes nothing: one carried along by a moving object (a kick volume) would otherwise
    // keep every body it sweeps over awake, and with it every body whose bounds overlap that one's.
    if (!pObject->hasContactResponse()) return;
    // Bodies asleep on a collider that moved or changed layer would otherwise hang where it was.
    const int manifolds = mDispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = mDispatcher->getManifoldByIndexInternal(i);
        if (m->getBody0() == pObject) WakeUnlessFollowing(m->getBody1());
        if (m->getBody1() == pObject) WakeUnlessFollowing(m->getBody0());
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : mBodies) {
        btRigidBody* rb = b->mBody.get();
        if (rb == nullptr) continue;
        if (b->mIsKinematic) {
            if (!b->mFollowOnly) b->mStepVelocity = bt::ToGlm(rb->getLinearVelocity());
            continue;
        }
        // A sleeping body below one written just now was carried along with its parent's object; it
        // is put back where it lies, or the next sync would take that for a move and teleport it.
        if (!rb->isActive() && b->transform()->WatchWorldPose() == b->mPoseVersion) continue;
        const bt::Pose pose = bt::Pose::FromBullet(rb->getWorldTransform()) * b->mOffset.Inverse();
        bt::SetWorldPose(*b->gameObject()->transform(), pose);
        RememberPose(b, pose);
    }
}

float PhysicsWorld::LowestStatic() {
    Flush();
    return LowestBuiltStatic();
}

float PhysicsWorld::LowestBuiltStatic() {
    if (!mLowestStaticDirty) return mLowestStatic;
    mLowestStaticDirty = false;
    mLowestStatic = std::numeric_limits<float>::infinity();
    for (const Collider* c : mColliders)
        if (const btCollisionObject* object = c->mObject.get())
            mLowestStatic = std::min(mLowestStatic, object->getBroadphaseHandle()->m_aabbMin.y());
    return mLowestStatic;
}

void PhysicsWorld::StopLostBodies() {
    const float lowest = LowestBuiltStatic();
    // Without static geometry there is no floor to fall from.
    if (!std::isfinite(lowest)) return;
    const float bound = lowest - OUT_OF_WORLD_DEPTH;
    for (const Rigidbody* b : mBodies) {
        btRigidBody* rb = b->mBody.get();
        if (rb == nullptr || b->mIsKinematic || !rb->isActive()) continue;
        // Not ">= bound" the other way round: a body whose pose turned non-finite stops too.
        if (rb->getCenterOfMassPosition().y() >= bound) continue;
        // A jointed body stops with the bodies joined to it, or they would hang from it and swing
        // forever; unless one of them is still above the floor, holding the rest in the world.
        mLostGroup.clear();
        mLostGroup.push_back(rb);
        bool held = false;
        for (size_t i = 0; i < mLostGroup.size() && !held; ++i)
            for (int k = 0; k < mLostGroup[i]->getNumConstraintRefs(); ++k) {
                btTypedConstraint* joint = mLostGroup[i]->getConstraintRef(k);
                for (btRigidBody* other : {&joint->getRigidBodyA(), &joint->getRigidBodyB()}) {
                    if (other->isStaticOrKinematicObject() ||
                        std::find(mLostGroup.begin(), mLostGroup.end(), other) != mLostGroup.end())
                        continue;
                    held = held || other->getCenterOfMassPosition().y() >= lowest;
                    mLostGroup.push_back(other);
                }
            }
        if (held) continue;
        for (btRigidBody* lost : mLostGroup) {
            lost->setLinearVelocity(btVector3(0, 0, 0));
            lost->setAngularVelocity(btVector3(0, 0, 0));
            lost->clearForces();
            lost->setActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::CollectPairs() {
    mScratch.clear();
    auto add = [this](const Side& pS0, const Side& pS1, bool pTrigger, btPersistentManifold* pManifold) {
        Pair p;
        const bool first = pS0.collider->GetInstanceID() < pS1.collider->GetInstanceID();
        p.A = first ? pS0.collider : pS1.collider;
        p.B = first ? pS1.collider : pS0.collider;
        p.IdA = p.A->GetInstanceID();
        p.IdB = p.B->GetInstanceID();
        p.HandleA = p.A->Handle();
        p.HandleB = p.B->Handle();
        p.Trigger = pTrigger;
        p.Manifold = pManifold;
        if (!mScratch.empty() && mScratch.back().SameKey(p)) return;
        mScratch.push_back(p);
    };
    auto compound = [](const btCollisionObject* pObject) {
        return pObject->getUserIndex() == KIND_BODY &&
               static_cast<const Rigidbody*>(pObject->getUserPointer())->mCompound != nullptr;
    };
    auto pairable = [](const Side& pS0, const Side& pS1) {
        return pS0.collider != nullptr && pS1.collider != nullptr && pS0.collider != pS1.collider;
    };
    const int manifolds = mDispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = mDispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        if (!compound(m->getBody0()) && !compound(m->getBody1())) {
            // Every point joins the same two colliders: they are looked up once.
            const Side s0 = Describe(m->getBody0(), 0);
            const Side s1 = Describe(m->getBody1(), 0);
            if (!pairable(s0, s1)) continue;
            const bool trigger = s0.trigger || s1.trigger;
            const float slop = trigger ? 0.f : COLLISION_SLOP;
            // Not "distance <= slop": as below, a point whose distance is not a number counts too.
            for (int k = 0; k < points; ++k)
                if (!(m->getContactPoint(k).getDistance() > slop)) {
                    add(s0, s1, trigger, m);
                    break;
                }
            continue;
        }
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const Side s0 = Describe(m->getBody0(), pt.m_index0);
            const Side s1 = Describe(m->getBody1(), pt.m_index1);
            if (!pairable(s0, s1)) continue;
            const bool trigger = s0.trigger || s1.trigger;
            if (pt.getDistance() > (trigger ? 0.f : COLLISION_SLOP)) continue;
            add(s0, s1, trigger, m);
        }
    }
    std::sort(mScratch.begin(), mScratch.end());
    mScratch.erase(std::unique(mScratch.begin(), mScratch.end(),
                               [](const Pair& a, const Pair& b) { return a.SameKey(b); }),
                   mScratch.end());
}

glm::vec3 PhysicsWorld::VelocityOf(const Collider* pCollider) const {
    const Rigidbody* body = pCollider->mBody;
    if (body == nullptr) return glm::vec3(0.f);
    // A follow-only body's motion is worked out once a step has moved it since it began following.
    if (body->mFollowOnly && body->mFromStep <= mStepCount) {
        btVector3 linear, angular;
        FollowedVelocity(body, linear, angular);
        return bt::ToGlm(linear);
    }
    return body->mStepVelocity;
}

void PhysicsWorld::RaiseEvents() {
    mEvents.clear();
    auto make = [this](const Pair& p, EventKind kind) {
        Event e{p, kind, VelocityOf(p.A), VelocityOf(p.B), 0, {}, {}, {}, {}};
        if (kind == EventKind::Enter && !p.Trigger && p.Manifold != nullptr) {
            // Contacts are copied now: a callback may remove a body and free its manifolds.
            const btPersistentManifold* m = p.Manifold;
            for (int k = 0; k < m->getNumContacts() && e.Count < Collision::MAX_CONTACTS; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                const Collider* c0 = Describe(m->getBody0(), pt.m_index0).collider;
                const Collider* c1 = Describe(m->getBody1(), pt.m_index1).collider;
                const bool aIs0 = c0 == p.A && c1 == p.B;
                if (!aIs0 && !(c0 == p.B && c1 == p.A)) continue;
                // Bullet's normal points from body 1 toward body 0.
                const glm::vec3 n = bt::ToGlm(pt.m_normalWorldOnB);
                e.NormalToA[e.Count] = aIs0 ? n : -n;
                e.PointOnA[e.Count] = bt::ToGlm(aIs0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                e.PointOnB[e.Count] = bt::ToGlm(aIs0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                e.Separation[e.Count] = pt.getDistance();
                ++e.Count;
            }
        }
        mEvents.push_back(e);
    };
    size_t i = 0, j = 0;
    while (i < mScratch.size() || j < mPairs.size()) {
        if (j == mPairs.size() || (i < mScratch.size() && mScratch[i] < mPairs[j])) {
            make(mScratch[i++], EventKind::Enter);
        } else if (i == mScratch.size() || mPairs[j] < mScratch[i]) {
            make(mPairs[j++], EventKind::Exit);
        } else {
            if (mScratch[i].Trigger != mPairs[j].Trigger) {
                // A collider switched between trigger and solid: the old contact ends, a new one begins.
                make(mPairs[j], EventKind::Exit);
                make(mScratch[i], EventKind::Enter);
            } else {
                mScratch[i].EnteredA = mPairs[j].EnteredA;
                mScratch[i].EnteredB = mPairs[j].EnteredB;
                if (mScratch[i].Trigger) make(mScratch[i], EventKind::Stay);
            }
            ++i;
            ++j;
        }
    }
    std::swap(mPairs, mScratch);
    for (Pair& p : mPairs)
        p.Manifold = nullptr;
    for (size_t k = 0; k < mEvents.size(); ++k)
        Dispatch(mEvents[k]);
    mEvents.clear();
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const Pair& pPair) {
    auto it = std::lower_bound(mPairs.begin(), mPairs.end(), pPair);
    return it != mPairs.end() && it->SameKey(pPair) && it->Trigger == pPair.Trigger ? &*it : nullptr;
}

void PhysicsWorld::Dispatch(const Event& pEvent) {
    const Pair& p = pEvent.P;
    auto alive = [&p]() { return Object::IsAlive(p.HandleA) && Object::IsAlive(p.HandleB); };
    if (!alive()) return;
    // A side hears Stay and Exit only after its own Enter. Enter and Stay go out only while the
    // contact lasts: an earlier callback may have ended it (raising the exits of the sides that had
    // entered), and the pair is looked up again for each side as the first side's callback may end it.
    auto reaches = [&](bool pSideA) {
        if (pEvent.Kind == EventKind::Exit) return pSideA ? p.EnteredA : p.EnteredB;
        Pair* current = FindPair(p);
        if (current == nullptr) return false;
        bool& entered = pSideA ? current->EnteredA : current->EnteredB;
        // Marked before the call, so an exit raised from inside it reaches this side too.
        if (pEvent.Kind == EventKind::Enter) entered = true;
        return entered;
    };

    // Every behaviour of the collider's object, then of its body's object when that is another one.
    // A behaviour's Enter may end the contact; its exits then go out at once, but only to the
    // behaviours that have heard the Enter, and the behaviours after them hear neither.
    const EnterInProgress outer = mEntering;
    auto lasting = [&]() { return alive() && (pEvent.Kind == EventKind::Exit || FindPair(p) != nullptr); };
    auto notify = [&](Collider* pSelf, bool pSelfIsA, auto&& pCall) {
        const bool entering = pEvent.Kind == EventKind::Enter;
        const bool cutShort = pEvent.Kind == EventKind::Exit && mEntering.Active && mEntering.IdA == p.IdA &&
                              mEntering.IdB == p.IdB && mEntering.Trigger == p.Trigger &&
                              mEntering.SideA == pSelfIsA;
        if (entering) {
            mEntering = {p.IdA, p.IdB, p.Trigger, pSelfIsA, true};
            mHeardEnter.clear();
        }
        auto call = [&](Behaviour* b) {
            if (!lasting()) return;
            if (cutShort &&
                std::find(mHeardEnter.begin(), mHeardEnter.end(), b->Handle()) == mHeardEnter.end())
                return;
            if (entering) mHeardEnter.push_back(b->Handle());
            pCall(b);
        };
        GameObject* own = pSelf->gameObject();
        Rigidbody* body = pSelf->mBody;
        GameObject* bodyObject = body != nullptr ? body->gameObject() : nullptr;
        const ObjectHandle bodyHandle = body != nullptr ? body->Handle() : ObjectHandle{};
        ForEachBehaviour(own, call);
        if (bodyObject != nullptr && bodyObject != own && Object::IsAlive(bodyHandle))
            ForEachBehaviour(bodyObject, call);
        if (entering) mEntering = outer;
    };

    if (p.Trigger) {
        auto side = [&](Collider* pSelf, Collider* pOther, bool pSelfIsA) {
            notify(pSelf, pSelfIsA, [&](Behaviour* b) {
                switch (pEvent.Kind) {
                case EventKind::Enter:
                    b->OnTriggerEnter(pOther);
                    break;
                case EventKind::Stay:
                    b->OnTriggerStay(pOther);
                    break;
                case EventKind::Exit:
                    b->OnTriggerExit(pOther);
                    break;
                }
            });
        };
        if (reaches(true)) side(p.A, p.B, true);
        if (alive() && reaches(false)) side(p.B, p.A, false);
        return;
    }

    auto side = [&](Collider* pSelf, Collider* pOther, bool pSelfIsA) {
        Collision c;
        c.collider = pOther;
        c.rigidbody = pOther->mBody;
        c.gameObject = pOther->gameObject();
        c.transform = pOther->transform();
        c.relativeVelocity =
            pSelfIsA ? pEvent.VelocityB - pEvent.VelocityA : pEvent.VelocityA - pEvent.VelocityB;
        c.contactCount = pEvent.Count;
        for (int k = 0; k < pEvent.Count; ++k) {
            ContactPoint& cp = c.contacts[k];
            cp.normal = pSelfIsA ? pEvent.NormalToA[k] : -pEvent.NormalToA[k];
            cp.point = pSelfIsA ? pEvent.PointOnB[k] : pEvent.PointOnA[k];
            cp.separation = pEvent.Separation[k];
            cp.thisCollider = pSelf;
            cp.otherCollider = pOther;
        }
        notify(pSelf, pSelfIsA, [&](Behaviour* b) {
            if (pEvent.Kind == EventKind::Enter)
                b->OnCollisionEnter(c);
            else if (pEvent.Kind == EventKind::Exit)
                b->OnCollisionExit(c);
        });
    };
    if (reaches(true)) side(p.A, p.B, true);
    if (alive() && reaches(false)) side(p.B, p.A, false);
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& pFrom, const btVector3& pTo, int pMask, bool pTriggers)
        : ClosestRayResultCallback(pFrom, pTo), Mask(pMask), Triggers(pTriggers) {}
    bool needsCollision(btBroadphaseProxy* pProxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        if (object->getUserIndex() == 0) return false;
        const PhysicsWorld::Side s = PhysicsWorld::Describe(object, -1);
        return LayerInMask(Mask, s.layer) && (Triggers || !s.trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& pResult, bool pNormalInWorldSpace) override {
        const int child =
            pResult.m_localShapeInfo != nullptr ? pResult.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::Describe(pResult.m_collisionObject, child).collider;
        if (c == nullptr) return m_closestHitFraction;
        Hit = c;
        return ClosestRayResultCallback::addSingleResult(pResult, pNormalInWorldSpace);
    }
    int Mask;
    bool Triggers;
    Collider* Hit = nullptr;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* pProbe, int pMask, bool pTriggers, std::vector<Collider*>& pOut)
        : Probe(pProbe), Mask(pMask), Triggers(pTriggers), Out(pOut) {}
    bool needsCollision(btBroadphaseProxy* pProxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(pProxy->m_clientObject);
        if (object == Probe || object->getUserIndex() == 0) return false;
        const PhysicsWorld::Side s = PhysicsWorld::Describe(object, -1);
        return LayerInMask(Mask, s.layer) && (Triggers || !s.trigger);
    }
    btScalar addSingleResult(btManifoldPoint& pPoint, const btCollisionObjectWrapper* pWrap0, int,
                             int pIndex0, const btCollisionObjectWrapper* pWrap1, int, int pIndex1) override {
        if (pPoint.getDistance() > 0.f) return 0;
        const bool probeFirst = pWrap0->getCollisionObject() == Probe;
        const btCollisionObject* other =
            probeFirst ? pWrap1->getCollisionObject() : pWrap0->getCollisionObject();
        Collider* c = PhysicsWorld::Describe(other, probeFirst ? pIndex1 : pIndex0).collider;
        if (c != nullptr && std::find(Out.begin(), Out.end(), c) == Out.end()) Out.push_back(c);
        return 0;
    }
    const btCollisionObject* Probe;
    int Mask;
    bool Triggers;
    std::vector<Collider*>& Out;
};

} // namespace

bool PhysicsWorld::Raycast(const glm::vec3& pOrigin, const glm::vec3& pDirection, RaycastHit* pHit,
                           float pMaxDistance, int pLayerMask, QueryTriggerInteraction pTriggers) {
    Flush();
    const float length = glm::length(pDirection);
    const float distance = std::min(pMaxDistance, Physics::MAX_RAY_DISTANCE);
    if (!(length > 1e-12f) || !(distance > 0.f)) return false;
    const glm::vec3 dir = pDirection / length;
    const btVector3 from = bt::ToBt(pOrigin), to = bt::ToBt(pOrigin + dir * distance);
    RayCallback callback(from, to, pLayerMask, WantTriggers(*this, pTriggers));
    mWorld->rayTest(from, to, callback);
    if (!callback.hasHit() || callback.Hit == nullptr) return false;
    if (pHit != nullptr) {
        pHit->point = bt::ToGlm(callback.m_hitPointWorld);
        pHit->normal = glm::normalize(bt::ToGlm(callback.m_hitNormalWorld));
        pHit->distance = callback.m_closestHitFraction * distance;
        pHit->collider = callback.Hit;
        pHit->rigidbody = callback.Hit->mBody;
        pHit->transform = callback.Hit->transform();
    }
    return true;
}

int PhysicsWorld::OverlapSphere(const glm::vec3& pCenter, float pRadius, std::vector<Collider*>& pResults,
                                int pLayerMask, QueryTriggerInteraction pTriggers) {
    pResults.clear();
    if (!(pRadius >= 0.f)) return 0;
    Flush();
    btSphereShape sphere(std::max(pRadius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(pCenter)));
    OverlapCallback callback(&probe, pLayerMask, WantTriggers(*this, pTriggers), pResults);
    mWorld->contactTest(&probe, callback);
    return static_cast<int>(pResults.size());
}

} // namespace rk
