/*
 * Sets up a prop that can be kicked repeatedly and splashes when it enters water. AwakeInit,
 * called by the base after tagging, gathers the body and collider, adds the hit marker and loads
 * the effect. Kicked then pushes the body and activates the marker, so the flying prop can hurt
 * enemies.
 */
#include "levelplay/NormalKickable.h"

#include "foundation/AudioManager.h"
#include "foundation/ResourceManager.h"
#include "levelplay/HittableAttr.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/fx/EffectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

namespace {
// Splashes the pool keeps ready for props that fall into water; more at once are built then.
constexpr int SPLASHES_READY = 4;
} // namespace

void NormalKickable::AwakeInit() {
    mTrans = transform();
    mBody = GetComponent<rk::Rigidbody>();
    mCollider = GetComponent<rk::Collider>();
    mHAttr = gameObject()->AddComponent<HittableAttr>();
    mHAttr->InitAttr();
    mHAttr->SetActiveCount(PROP_HITS);
    if (mBody != nullptr) {
        mBody->SetMass(2.f);
        mBody->SetIsKinematic(false);
        mBody->SetCollisionDetectionMode(rk::CollisionDetectionMode::ContinuousSpeculative);
    } else {
        rk::Log::Errorf("{}: a kickable needs a Rigidbody on its own object", name());
    }
    if (mCollider != nullptr)
        mCollider->SetMaterial(
            ResourceManager::Instance()->LoadRes<rk::PhysicMaterial>("PhysicMaterials/NormalKickableMat"));
    // With this set, the base Kicked leaves mHasBeenKicked false.
    mAlwaysKickable = true;
    mKickForce = 60.f;
    mWaterFX = ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/WaterSplash");
    rk::EffectPool::Prewarm(mWaterFX, SPLASHES_READY);
}

void NormalKickable::Kicked(rk::Transform* pKickerTrans) {
    KickableUnit::Kicked(pKickerTrans);
    if (pKickerTrans == nullptr || mBody == nullptr) return;
    glm::vec3 direction = pKickerTrans->forward();
    // The kicker's vertical aim is replaced by a slight lift: a forward of (0, 0, 1) becomes (0,
    // 0.2, 1), normalized to about (0, 0.196, 0.981), so the impulse keeps its strength of 60.
    direction.y = 0.2f;
    direction = glm::normalize(direction);
    mBody->SetIsKinematic(false);
    mBody->AddForce(direction * mKickForce, rk::ForceMode::Impulse);
    mHAttr->Active();
}

void NormalKickable::OnTriggerEnter(rk::Collider* pOther) {
    if (pOther == nullptr || pOther->gameObject()->layer() != WATER_LAYER) return;
    // The sound below does not depend on the effect and plays even if no splash was loaded.
    if (mWaterFX != nullptr)
        rk::EffectPool::Play(mWaterFX, transform()->position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Fall_Water, 1.f);
}
