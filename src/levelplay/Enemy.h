#pragma once

#include "foundation/FSM.h"
#include "levelplay/HitMapDetector.h"
#include "levelplay/HittableAttr.h"
#include "levelplay/KickableUnit.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk {
class Animator;
class Collider;
class GameObject;
class NavMeshAgent;
class Renderer;
class Rigidbody;
class Template;
} // namespace rk

/// The face expressions of an enemy; the value is the index of the face object under the face root.
enum class EnemyEmoji : int {
    Normal = 0,
    Sexy = 1,
    Angry = 2,
    Hurt = 3,
    Dead = 4,
};

/// An enemy: wakes, walks to the player, attacks, reacts to kicks and dies as a ragdoll. While it
/// lives its root body is kinematic and its collider solid, the ragdoll bodies follow the animation
/// with their colliders off; from death on the pair is swapped and the ragdoll falls freely.
class Enemy : public KickableUnit {
public:
    /// The enemy layer (roots and ragdoll parts).
    static constexpr int ENEMY_LAYER = 8;
    /// The layer whose flying bodies hurt every enemy, bosses included.
    static constexpr int DEFAULT_LAYER = 0;
    /// A flying body must be faster than this (m/s) to hurt.
    static constexpr float HIT_SPEED = 3.f;
    /// A landed body whose every part stays slower than this (m/s) for REST_SECONDS is put to sleep.
    static constexpr float REST_SPEED = 1.f;
    static constexpr float REST_SECONDS = 0.3f;

    /// Raised once when the enemy dies (set by its room), then cleared.
    std::function<void()> DelEnemyClear;
    /// Loose equipment pieces among the ragdoll bodies, dropped one per surviving hit.
    std::vector<rk::Ref<rk::Rigidbody>> mEquipmentRigids;
    /// Parent of the face objects, one child per EnemyEmoji in value order.
    rk::Ref<rk::Transform> mFaceTrans;
    /// Where blood and water effects appear.
    rk::Ref<rk::Transform> mBloodTrans;
    /// Stays put when its room wakes it; a surviving hit sends it walking.
    bool InitStay = false;
    /// Hit points.
    int EnemyHP = 1;
    /// Navigation speed while walking.
    float MoveSpeed = 1.1f;
    /// Reach for standing and starting an attack.
    float AttackDistance = 1.6f;
    /// Seconds between attacks.
    float AttackCD = 2.f;

    /// A boss: its death starts bullet time.
    bool IsBoss() const { return mIsBoss; }
    void SetIsBoss(bool pIsBoss) { mIsBoss = pIsBoss; }
    /// Alive and not in its hit reaction: may be kicked.
    bool IsAvailable() const;
    /// Starts walking toward the player unless dead, in its hit reaction or told to stay put.
    void WakeUp();
    /// Stops moving and attacking.
    void Freeze();
    /// Starts an attack whatever the enemy is doing.
    void Attack();
    /// Walks toward pPos (only while the agent stands on the navigation mesh).
    void SetDestination(const glm::vec3& pPos);
    /// The agent's speed; at 0 it holds still.
    void SetSpeed(float pSpeed);
    /// Fires an animation trigger after resetting the five state triggers the controller knows.
    void SetACTrigger(const std::string& pTriggerName);
    /// pTrans is within pRadius on the horizontal plane (≤ 0: the enemy's own attack distance).
    bool ReachTarget(rk::Transform* pTrans, float pRadius = -1.f) const;
    /// The closest point of pTargetCollider is within pRadius on the horizontal plane.
    bool ReachTarget(const rk::Collider* pTargetCollider, float pRadius = -1.f) const;
    /// Shows one face (the female role turns every face but the ignored ones into Sexy).
    void ChangeFace(EnemyEmoji pEmoji, bool pIgnoreSex = false);
    /// Drops the first equipment piece, thrown backwards.
    void DropEquipment();
    /// A kick from pKickerTrans: a hit point less, pushed directly away from the kicker.
    void Kicked(rk::Transform* pKickerTrans) override;
    /// A hit point less: a hop along pDirection into the hit reaction, or death pushed along it.
    void KickedWithDir(glm::vec3 pDirection);
    /// Dies at once, pushed backwards (the kill volume); nothing for a dead enemy.
    void FakeKickDie();
    /// Death: ragdoll on, navigation and behaviour off, the room told once.
    void Die();
    /// The dead body's first landing on the map (false) or in water (true).
    void OnHitMap(bool pIsWater);
    /// Greys every material of this enemy's body.
    /// Where the blood and splash effects of a landing appear.
    rk::Transform* BloodAnchor() const;
    void SetGrey();

    /// The state the behaviour machine is in (none before AwakeInit).
    StateType CurrentState() const { return mFSM ? mFSM->CurrentState() : StateType(); }
    /// The behaviour machine (null before AwakeInit).
    FSM<Enemy>* StateMachine() const { return mFSM.get(); }
    /// The ragdoll bodies, root body excluded.
    const std::vector<rk::Ref<rk::Rigidbody>>& DollBodies() const { return mDollBodies; }
    /// The markers and detectors of the named ragdoll parts.
    const HittableGroup& HAttrList() const { return mHAttrList; }
    const HitMapGroup& HMDList() const { return mHMDList; }
    rk::Animator* GetAnimator() const { return mAnimator.Get(); }
    rk::NavMeshAgent* Agent() const { return mAgent.Get(); }
    rk::Rigidbody* Body() const { return mBody.Get(); }
    rk::Collider* Col() const { return mCol.Get(); }
    /// The body's renderers, faces excluded.
    const std::vector<rk::Ref<rk::Renderer>>& Renderers() const { return mRenderers; }
    /// The face object shown now, or -1.
    int ShownFace() const;

    void OnCollisionEnter(const rk::Collision& pCollision) override;

protected:
    void AwakeInit() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool mIsBoss = false;

private:
    friend void RegisterLevelplayTypes();

    void InitDollBodies();
    void SetColTrigger(bool pIsTrigger);
    void SetDollBodiesActive(bool pActive);
    void DelayActiveHMD();
    void PushDollBodies(const glm::vec3& pImpulse);
    /// Puts the landed body to sleep once every part has stayed slow for a moment.
    void SettleDeadBody(float pDeltaTime);

    rk::Ref<rk::Transform> mTrans;
    rk::Ref<rk::NavMeshAgent> mAgent;
    rk::Ref<rk::Animator> mAnimator;
    /// The body's renderers (segments or one skinned mesh), faces excluded.
    std::vector<rk::Ref<rk::Renderer>> mRenderers;
    rk::Ref<rk::Rigidbody> mBody;
    rk::Ref<rk::Collider> mCol;
    std::vector<rk::Ref<rk::GameObject>> mGoEmojis;
    std::vector<rk::Ref<rk::Rigidbody>> mDollBodies;
    std::vector<rk::Ref<rk::Collider>> mDollColliders;
    HittableGroup mHAttrList;
    HitMapGroup mHMDList;
    std::vector<std::string> mTriggerList{"anyToMoving", "anyToAttacking", "anyToIdle", "anyToHit",
                                          "anyToRecover"};
    /// Hashes of "Base Layer." + each trigger name, in mTriggerList's order.
    std::vector<int32_t> mTriggerStateHashes;
    std::vector<std::string> mHAttrPartNames{"pelvis", "spine_02", "head"};
    std::unique_ptr<FSM<Enemy>> mFSM;
    std::shared_ptr<const rk::Template> mBloodFX;
    std::shared_ptr<const rk::Template> mWaterFX;
    bool mIsDead = false;
    bool mLanded = false;
    /// How long every awake part of the landed body has been slower than REST_SPEED.
    float mSlowFor = 0.f;
};
