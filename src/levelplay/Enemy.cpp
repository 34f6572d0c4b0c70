#include "levelplay/Enemy.h"

#include "foundation/AudioManager.h"
#include "foundation/CDTimer.h"
#include "foundation/ResourceManager.h"
#include "levelplay/Door.h"
#include "levelplay/EnemyStateAttack.h"
#include "levelplay/EnemyStateHit.h"
#include "levelplay/EnemyStateWait.h"
#include "levelplay/EnemyStateWalk.h"
#include "levelplay/HitMapDetector.h"
#include "levelplay/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/fx/EffectPool.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "progression/GameManager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace {
constexpr const char* BLOOD_FX_PATH = "Prefabs/FX/BlooddeadEnemy";
constexpr const char* WATER_FX_PATH = "Prefabs/FX/WaterSplash";
// Splashes the pool keeps ready for bodies that land in water; more at once are built then.
constexpr int WATER_FX_READY = 4;
constexpr float HOP_DISTANCE = 3.5f;
constexpr float HOP_POWER = 2.f;
constexpr float HOP_DURATION = 0.5f;
constexpr float DETECTOR_DELAY = 0.2f;
const glm::quat NO_ROTATION(1.f, 0.f, 0.f, 0.f);
const rk::Color GREY{0.5f, 0.5f, 0.5f, 1.f};

// The hop's path is probed at this height above the enemy's feet: above the floor, below the walls' tops.
constexpr float HOP_PROBE_HEIGHT = 0.5f;
// Props on the doors' layer the probe looks past, at most, in search of a door behind them.
constexpr int HOP_PROBE_PASSES = 4;
constexpr int HOP_MAP_LAYERS = (1 << HitMapDetector::MAP_LAYER_A) | (1 << HitMapDetector::MAP_LAYER_B);

// How far a hop along pFlat from pFrom may go: its full length unless a wall or a door stands in the
// way, then up to the body's radius short of it. A hop through a wall would leave the enemy off the
// map, alive and out of reach, and its room could never be cleared.
float HopLength(const glm::vec3& pFrom, const glm::vec3& pFlat, float pRadius) {
    const float probe = HOP_DISTANCE + pRadius;
    float length = HOP_DISTANCE;
    glm::vec3 origin = pFrom + glm::vec3(0.f, HOP_PROBE_HEIGHT, 0.f);
    rk::RaycastHit hit;
    if (rk::Physics::Raycast(origin, pFlat, hit, probe, HOP_MAP_LAYERS, rk::QueryTriggerInteraction::Ignore))
        length = std::min(length, hit.distance - pRadius);
    // Doors share the default layer with props: the nearest door on the way counts, the rest is passed.
    float travelled = 0.f;
    for (int pass = 0; pass < HOP_PROBE_PASSES && travelled < probe; ++pass) {
        if (!rk::Physics::Raycast(origin, pFlat, hit, probe - travelled, 1 << Enemy::DEFAULT_LAYER,
                                  rk::QueryTriggerInteraction::Ignore))
            break;
        if (hit.collider->gameObject()->GetComponent<Door>() != nullptr) {
            length = std::min(length, travelled + hit.distance - pRadius);
            break;
        }
        travelled += hit.distance + 0.01f;
        origin = hit.point + pFlat * 0.01f;
    }
    return std::max(0.f, length);
}

// Direction with its height replaced, normalised; pFallback when nothing of it is left.
glm::vec3 Flattened(glm::vec3 pDirection, float pHeight, const glm::vec3& pFallback) {
    pDirection.y = pHeight;
    const float length = glm::length(pDirection);
    return length > 1e-6f ? pDirection / length : pFallback;
}
} // namespace

void Enemy::AwakeInit() {
    mTrans = transform();
    mAnimator = GetComponentInChildren<rk::Animator>();
    mRenderers.clear();
    for (rk::Renderer* renderer : GetComponentsInChildren<rk::Renderer>(true)) {
        const bool face = mFaceTrans != nullptr && renderer->transform()->IsChildOf(mFaceTrans);
        if (!face) mRenderers.emplace_back(renderer);
    }
    // The grey copies a landing paints are made now: making them as the body lands would allocate
    // in the middle of play. They stay unused until then, so the living keep batching together.
    for (rk::Renderer* renderer : mRenderers)
        renderer->PrepareOwnMaterials();
    mAgent = GetComponent<rk::NavMeshAgent>();
    mBody = GetComponent<rk::Rigidbody>();
    mCol = GetComponent<rk::Collider>();
    InitDollBodies();
    // Hashed once: every swing and every hit fires a trigger, and building the paths then would
    // allocate in the middle of play.
    mTriggerStateHashes.clear();
    for (const std::string& trigger : mTriggerList)
        mTriggerStateHashes.push_back(rk::Animator::StringToHash("Base Layer." + trigger));
    mFSM = std::make_unique<FSM<Enemy>>(this);
    // Every state is made now: one made on its first visit would allocate in the middle of a fight.
    mFSM->Prepare<EnemyStateWait>();
    mFSM->Prepare<EnemyStateWalk>();
    mFSM->Prepare<EnemyStateAttack>();
    mFSM->Prepare<EnemyStateHit>();
    mGoEmojis.clear();
    if (mFaceTrans != nullptr)
        for (const auto& child : mFaceTrans->gameObject()->children())
            mGoEmojis.emplace_back(child.get());
    Freeze();
    mKickForce = mIsBoss ? 40.f : 30.f;
    mBloodFX = ResourceManager::Instance()->LoadRes<rk::Template>(BLOOD_FX_PATH);
    mWaterFX = ResourceManager::Instance()->LoadRes<rk::Template>(WATER_FX_PATH);
    // A body bleeds once, where it lands, and stays so: its own blood waits on it from now on.
    rk::EffectPool::Prewarm(mBloodFX, 1, BloodAnchor());
    rk::EffectPool::Prewarm(mWaterFX, WATER_FX_READY);
    SetColTrigger(false);
}

void Enemy::InitDollBodies() {
    mHAttrList = std::make_shared<std::vector<rk::Ref<HittableAttr>>>();
    mHMDList = std::make_shared<std::vector<rk::Ref<HitMapDetector>>>();
    mDollBodies.clear();
    mDollColliders.clear();
    rk::GameObject* dollRoot = mAnimator != nullptr ? mAnimator->gameObject() : gameObject();
    for (rk::Rigidbody* body : dollRoot->GetComponentsInChildren<rk::Rigidbody>()) {
        if (body == mBody.Get()) continue;
        mDollBodies.emplace_back(body);
        body->SetIsKinematic(true);
        body->SetCollisionDetectionMode(rk::CollisionDetectionMode::ContinuousSpeculative);
        for (rk::Collider* col : body->gameObject()->GetComponents<rk::Collider>())
            if (col != mCol.Get()) mDollColliders.emplace_back(col);
        const std::string& part = body->gameObject()->name();
        if (std::find(mHAttrPartNames.begin(), mHAttrPartNames.end(), part) == mHAttrPartNames.end())
            continue;
        auto* attr = body->gameObject()->AddComponent<HittableAttr>();
        auto* detector = body->gameObject()->AddComponent<HitMapDetector>();
        detector->DelHit = [self = rk::Ref<Enemy>(this)](bool pIsWater) {
            if (Enemy* enemy = self.Get()) enemy->OnHitMap(pIsWater);
        };
        mHAttrList->emplace_back(attr);
        mHMDList->emplace_back(detector);
    }
    for (HittableAttr* attr : *mHAttrList) {
        attr->InitAttr(mHAttrList);
        attr->SetActiveCount(1);
    }
    for (HitMapDetector* detector : *mHMDList)
        detector->InitDetector(mHMDList);
    // A body without the named parts still dies and falls, but it never hurts anyone or lands.
    if (mHAttrList->empty())
        rk::Log::Errorf("Enemy '{}': no ragdoll body named pelvis, spine_02 or head below its animator",
                        name());
}

bool Enemy::IsAvailable() const {
    return EnemyHP > 0 && !(CurrentState() == StateType::Of<EnemyStateHit>());
}

void Enemy::Freeze() {
    if (!IsAvailable() || mFSM == nullptr) return;
    SetDestination(mTrans->position());
    SetSpeed(0.f);
    mFSM->ChangeState<EnemyStateWait>();
}

void Enemy::WakeUp() {
    if (!IsAvailable() || InitStay || mFSM == nullptr) return;
    mFSM->ChangeState<EnemyStateWalk>();
}

void Enemy::Attack() {
    if (mFSM != nullptr) mFSM->ChangeState<EnemyStateAttack>();
}

void Enemy::SetDestination(const glm::vec3& pPos) {
    if (mAgent != nullptr && mAgent->enabled() && mAgent->isOnNavMesh()) mAgent->SetDestination(pPos);
}

void Enemy::SetSpeed(float pSpeed) {
    if (mAgent == nullptr) return;
    mAgent->Speed = pSpeed;
    mAgent->SetIsStopped(pSpeed <= 0.f);
}

void Enemy::SetACTrigger(const std::string& pTriggerName) {
    if (mAnimator == nullptr) return;
    for (size_t i = 0; i < mTriggerList.size(); ++i)
        if (mAnimator->HasState(0, mTriggerStateHashes[i])) mAnimator->ResetTrigger(mTriggerList[i]);
    mAnimator->SetTrigger(pTriggerName);
}

bool Enemy::ReachTarget(rk::Transform* pTrans, float pRadius) const {
    if (pTrans == nullptr) return false;
    const glm::vec3 own = mTrans->position();
    glm::vec3 target = pTrans->position();
    target.y = own.y;
    const float r = pRadius > 0.f ? pRadius : AttackDistance;
    const glm::vec3 d = target - own;
    return glm::dot(d, d) <= r * r;
}

bool Enemy::ReachTarget(const rk::Collider* pTargetCollider, float pRadius) const {
    if (pTargetCollider == nullptr) return false;
    const glm::vec3 own = mTrans->position();
    glm::vec3 target = pTargetCollider->ClosestPoint(own);
    target.y = own.y;
    const float r = pRadius > 0.f ? pRadius : AttackDistance;
    const glm::vec3 d = target - own;
    return glm::dot(d, d) <= r * r;
}

void Enemy::ChangeFace(EnemyEmoji pEmoji, bool pIgnoreSex) {
    GameManager* game = GameManager::Instance();
    if (!pIgnoreSex && game != nullptr && game->IsFemale()) pEmoji = EnemyEmoji::Sexy;
    const int shown = static_cast<int>(pEmoji);
    for (size_t i = 0; i < mGoEmojis.size(); ++i)
        if (rk::GameObject* face = mGoEmojis[i].Get()) face->SetActive(static_cast<int>(i) == shown);
}

int Enemy::ShownFace() const {
    for (size_t i = 0; i < mGoEmojis.size(); ++i)
        if (mGoEmojis[i] != nullptr && mGoEmojis[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

void Enemy::DropEquipment() {
    while (!mEquipmentRigids.empty() && mEquipmentRigids.front() == nullptr)
        mEquipmentRigids.erase(mEquipmentRigids.begin());
    if (mEquipmentRigids.empty()) return;
    rk::Rigidbody* piece = mEquipmentRigids.front().Get();
    mEquipmentRigids.erase(mEquipmentRigids.begin());
    std::erase(mDollBodies, piece);
    // A piece hangs on a living body with its collider off like every ragdoll part; once loose it
    // must collide again or it would fall through the floor.
    std::erase_if(mDollColliders, [piece](const rk::Ref<rk::Collider>& pCol) {
        return pCol == nullptr || pCol->gameObject() == piece->gameObject();
    });
    for (rk::Collider* col : piece->gameObject()->GetComponents<rk::Collider>())
        col->SetEnabled(true);
    piece->transform()->SetParent(nullptr, true);
    piece->SetIsKinematic(false);
    piece->AddForce(-mTrans->forward() * mKickForce, rk::ForceMode::Impulse);
}

void Enemy::Kicked(rk::Transform* pKickerTrans) {
    if (!IsAvailable() || pKickerTrans == nullptr) return;
    mHasBeenKicked = true;
    KickedWithDir(mTrans->position() - pKickerTrans->position());
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Enemy_Die, 1.f);
}

void Enemy::KickedWithDir(glm::vec3 pDirection) {
    // Two hits can reach a body in one step (a kick and a blast, a blast and the kill volume); only
    // a living one may take a hit, so the room counts one death and the body gets one push.
    if (EnemyHP <= 0) return;
    {
        const float length = glm::length(pDirection);
        pDirection = length > 1e-6f ? pDirection / length : -mTrans->forward();
    }
    ChangeFace(EnemyEmoji::Hurt);
    --EnemyHP;
    if (EnemyHP <= 0) {
        Die();
        PushDollBodies(Flattened(pDirection, 0.4f, glm::vec3(0, 1, 0)) * mKickForce);
        return;
    }
    const glm::vec3 flat = Flattened(pDirection, 0.f, -mTrans->forward());
    mFSM->ChangeState<EnemyStateHit>();
    const float radius = mAgent != nullptr ? mAgent->Radius : 0.f;
    const glm::vec3 from = mTrans->position();
    rk::Tweens::Jump(mTrans, from + flat * HopLength(from, flat, radius), HOP_POWER, 1, HOP_DURATION);
}

void Enemy::OnCollisionEnter(const rk::Collision& pCollision) {
    if (!IsAvailable() || pCollision.collider == nullptr || pCollision.rigidbody == nullptr) return;
    auto* marker = pCollision.collider->gameObject()->GetComponent<HittableAttr>();
    if (marker == nullptr || !marker->IsActive) return;
    // Measured against this body, so a resting prop the enemy walks into never hurts it.
    const glm::vec3 velocity = pCollision.relativeVelocity;
    const float speed = glm::length(velocity);
    if (!(speed > HIT_SPEED)) return;
    const int layer = pCollision.collider->gameObject()->layer();
    if (!((layer == ENEMY_LAYER && !mIsBoss) || layer == DEFAULT_LAYER)) return;
    mKickForce = glm::clamp(speed, 5.f, 30.f);
    mHasBeenKicked = true;
    KickedWithDir(velocity / speed);
    marker->ReduceActiveCount();
}

void Enemy::Die() {
    if (mIsDead || mFSM == nullptr) return;
    mIsDead = true;
    SetColTrigger(true);
    rk::Tweens::Kill(mTrans, false);
    EnemyHP = 0;
    if (mAgent != nullptr) mAgent->SetEnabled(false);
    SetDollBodiesActive(true);
    mFSM->SetActive(false);
    // Cleared before the call, so a room that reacts by touching this enemy again cannot count twice.
    std::function<void()> clear = std::move(DelEnemyClear);
    DelEnemyClear = nullptr;
    if (clear) clear();
    if (mIsBoss) {
        GameManager* game = GameManager::Instance();
        if (PlayerController* player = game != nullptr ? game->CurPlayer.Get() : nullptr) player->BossBT();
    }
}

void Enemy::FakeKickDie() {
    if (EnemyHP <= 0) return;
    Die();
    PushDollBodies(-mTrans->forward() * mKickForce * 0.5f);
}

void Enemy::PushDollBodies(const glm::vec3& pImpulse) {
    for (rk::Rigidbody* body : mDollBodies)
        if (body != nullptr) body->AddForce(pImpulse, rk::ForceMode::Impulse);
}

void Enemy::SetColTrigger(bool pIsTrigger) {
    if (mCol != nullptr) mCol->SetIsTrigger(pIsTrigger);
    for (rk::Collider* col : mDollColliders)
        if (col != nullptr) col->SetEnabled(pIsTrigger);
}

void Enemy::SetDollBodiesActive(bool pActive) {
    if (mAnimator != nullptr) mAnimator->SetEnabled(!pActive);
    for (rk::Rigidbody* body : mDollBodies)
        if (body != nullptr && body != mBody.Get()) body->SetIsKinematic(!pActive);
    if (!mHAttrList->empty() && mHAttrList->front() != nullptr) mHAttrList->front()->Active();
    Invoke("DelayActiveHMD", DETECTOR_DELAY, [this]() { DelayActiveHMD(); });
}

void Enemy::DelayActiveHMD() {
    for (HitMapDetector* detector : *mHMDList)
        if (detector != nullptr) detector->Active();
}

void Enemy::OnHitMap(bool pIsWater) {
    mLanded = true;
    SetGrey();
    ChangeFace(EnemyEmoji::Dead);
    rk::Transform* anchor = BloodAnchor();
    if (pIsWater) {
        if (mWaterFX != nullptr) rk::EffectPool::Play(mWaterFX, anchor->position(), NO_ROTATION);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Fall_Water, 1.f);
    } else if (mBloodFX != nullptr) {
        rk::EffectPool::Play(mBloodFX, anchor->position(), anchor->rotation(), anchor);
    }
    if (!mHAttrList->empty() && mHAttrList->front() != nullptr) mHAttrList->front()->Deactive();
}

rk::Transform* Enemy::BloodAnchor() const {
    return mBloodTrans != nullptr ? mBloodTrans.Get() : mTrans.Get();
}

void Enemy::SetGrey() {
    // Each renderer's own copies: the template's shared materials, and so every other enemy, keep
    // their colours.
    for (rk::Renderer* renderer : mRenderers)
        if (renderer != nullptr)
            for (const auto& material : renderer->materials())
                material->color = GREY;
}

void Enemy::FixedUpdate() {
    if (mFSM != nullptr) mFSM->Execute(rk::Time::fixedDeltaTime());
    if (mLanded) SettleDeadBody(rk::Time::fixedDeltaTime());
}

void Enemy::SettleDeadBody(float pDeltaTime) {
    // Left alone, a body on the floor rocks its limbs against their joint limits for seconds, well
    // above any speed the simulation calls rest, and keeps itself and whatever it touches awake.
    bool awake = false;
    bool slow = true;
    for (rk::Rigidbody* body : mDollBodies) {
        if (body == nullptr || body->IsSleeping()) continue;
        awake = true;
        const glm::vec3 velocity = body->velocity();
        slow = slow && glm::dot(velocity, velocity) < REST_SPEED * REST_SPEED;
    }
    mSlowFor = awake && slow ? mSlowFor + pDeltaTime : 0.f;
    if (mSlowFor < REST_SECONDS) return;
    // Woken again by a hit, it settles the same way.
    mSlowFor = 0.f;
    for (rk::Rigidbody* body : mDollBodies)
        if (body != nullptr) body->Sleep();
}

void Enemy::OnDestroy() {
    // The states' timers live on this object and call into the states, which die with the machine:
    // a timer that outlived this component must find nothing to run.
    for (CDTimer* timer : gameObject()->GetComponents<CDTimer>())
        timer->CancelCD();
    mFSM.reset();
}
