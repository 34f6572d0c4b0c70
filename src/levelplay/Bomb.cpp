#include "levelplay/Bomb.h"

#include "foundation/AudioManager.h"
#include "levelplay/MapManager.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/fx/EffectPool.h"
#include "platform/fx/MeshExploder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "progression/GameManager.h"

namespace {
constexpr int BLASTS_READY = 2;
}

void Bomb::AwakeInit() {
    NormalKickable::AwakeInit();
    mCol = GetComponent<rk::BoxCollider>();
    mAlwaysKickable = false;
    mKickForce = 30.f;
    // Built now, so a blast plays from the pool without building a tree in the frame it goes off; a
    // blast often sets off a neighbour, so two wait.
    rk::EffectPool::Prewarm(mExplodeFX, BLASTS_READY);
}

void Bomb::Kicked(rk::Transform* pKickerTrans) {
    NormalKickable::Kicked(pKickerTrans);
    Invoke("Active", ARM_DELAY, [this]() { Active(); });
}

void Bomb::OnCollisionEnter(const rk::Collision& /*pCollision*/) {
    if (!mIsActive) return;
    // The collider goes off at the next step, not here: the body it touched hears of this same
    // contact after us, and a collider switched off now would reach it without its body (an enemy
    // struck by the flying bomb would then not count the hit).
    mColliderOffNextStep = true;
    mIsActive = false;
    Explode();
}

void Bomb::FixedUpdate() {
    if (mColliderOffNextStep) {
        mColliderOffNextStep = false;
        if (mCol != nullptr) mCol->SetEnabled(false);
    }
    if (!mExplodeNextStep || !(rk::Time::fixedTime() > mDeferredAt)) return;
    mExplodeNextStep = false;
    Explode();
}

void Bomb::Explode() {
    if (mExploded) return;
    if (sExploding > 0) {
        mExplodeNextStep = true;
        mDeferredAt = rk::Time::fixedTime();
        return;
    }
    mExploded = true;
    ++sExploding;
    rk::Transform* own = transform();
    if (mExplodeFX != nullptr)
        rk::EffectPool::Play(mExplodeFX, own->position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (mExploder != nullptr) mExploder->Explode();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Bomb_Explode, 1.f);
    if (mExploder != nullptr) mExploder->gameObject()->SetActive(false);
    GameManager* game = GameManager::Instance();
    if (MapManager* map = game != nullptr ? game->CurMap.Get() : nullptr) map->KickAround(own, AffectRadius);
    --sExploding;
}
