#include "levelplay/BreakableUnit.h"

#include "foundation/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

void BreakableUnit::Awake() {
    for (rk::Collider* col : gameObject()->GetComponents<rk::Collider>())
        mCols.emplace_back(col);
    mObstacle = GetComponent<rk::NavMeshObstacle>();
    if (mObstacle != nullptr) {
        mObstacle->Carving = true;
        mObstacle->CarveOnlyStationary = true;
        mObstacle->CarvingTimeToStationary = 5.f;
    }
}

void BreakableUnit::ShatterAll(rk::Transform* pRoot) {
    if (pRoot == nullptr) return;
    for (BreakableUnit* unit : pRoot->gameObject()->GetComponentsInChildren<BreakableUnit>()) {
        if (!unit->NeedShatter || !unit->isActiveAndEnabled()) continue;
        unit->Fragment();
        unit->AttachRigid();
    }
}

// FIXME: cutting and rigging wait for the demolition kit.
void BreakableUnit::Fragment() {}
void BreakableUnit::AttachRigid() {}

void BreakableUnit::OnTriggerEnter(rk::Collider* pOther) {
    if (pOther == nullptr || mCrumbled) return;
    rk::GameObject* other = pOther->gameObject();
    const int layer = other->layer();
    if (layer >= 0 && layer < 32 && (FilterLayer & (1 << layer)) != 0) return;
    rk::Rigidbody* body = pOther->attachedRigidbody();
    if (layer == ENEMY_LAYER && NeedDeadEnemy && body != nullptr && body->isKinematic()) return;
    if (other->CompareTag("Player") || other->CompareTag("Kickable")) {
        Crumble(false);
    } else if (body != nullptr && glm::length(body->velocity()) > CRUMBLE_SPEED) {
        Crumble(false);
    }
}

void BreakableUnit::Crumble(bool /*pExplode*/) {
    if (mCrumbled) return;
    mCrumbled = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(CrumbleSound, 1.f);
    for (rk::Collider* col : mCols)
        if (col != nullptr) col->SetEnabled(false);
    if (mObstacle != nullptr) mObstacle->SetEnabled(false);
}
