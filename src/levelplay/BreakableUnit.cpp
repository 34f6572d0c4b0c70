/*
 * Prepares a piece of scenery for breaking and breaks it on contact. Fragment cuts the meshes and
 * AttachRigid gives the direct children sleeping rigs; a trigger contact that passes the filters,
 * or a direct call, then reaches Crumble, which clears the way and starts the rigs. mCrumbled
 * makes that step final.
 */
#include "levelplay/BreakableUnit.h"

#include "foundation/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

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

void BreakableUnit::Fragment() {
    for (rk::MeshShatter* shatter : gameObject()->GetComponentsInChildren<rk::MeshShatter>()) {
        shatter->InteriorMaterial = BreakUnitMat;
        shatter->Fragment();
        shatter->gameObject()->SetActive(false);
    }
}

void BreakableUnit::AttachRigid() {
    mRBodies.clear();
    // A snapshot: rigging adds components, never children, but the list must not shift under us.
    std::vector<rk::GameObject*> children;
    for (const auto& child : gameObject()->children())
        children.push_back(child.get());
    for (rk::GameObject* child : children) {
        // Skipping inactive children leaves out a direct child that Fragment has cut and switched
        // off, so Fragment has to run first. A child that is itself breakable is left to do its
        // own crumbling.
        if (!child->activeSelf() || child->GetComponent<BreakableUnit>() != nullptr) continue;
        auto* rigid = child->GetComponent<rk::RigidDemolition>();
        if (rigid == nullptr) rigid = child->AddComponent<rk::RigidDemolition>();
        // The rig stays idle until Crumble calls Initialize on it.
        rigid->Initialization = rk::RigidInitialization::ByMethod;
        rigid->SimulationType = rk::RigidSimulationType::Sleeping;
        rigid->DemolitionType = rk::RigidDemolitionType::None;
        if (child->GetComponent<rk::MeshRenderer>() != nullptr) {
            rigid->ObjectType = rk::RigidObjectType::Mesh;
        } else {
            rigid->ObjectType = rk::RigidObjectType::MeshRoot;
            child->transform()->SetLocalScale(glm::vec3(1.f));
        }
        mRBodies.emplace_back(rigid);
    }
}

void BreakableUnit::OnTriggerEnter(rk::Collider* pOther) {
    if (pOther == nullptr || mCrumbled) return;
    rk::GameObject* other = pOther->gameObject();
    const int layer = other->layer();
    // The default mask 1536 is 512 + 1024, so layers 9 and 10 stop here while layer 8 (256) goes
    // on. The range check keeps the shift within an int's 32 bits.
    if (layer >= 0 && layer < 32 && (FilterLayer & (1 << layer)) != 0) return;
    rk::Rigidbody* body = pOther->attachedRigidbody();
    // Enemy keeps its ragdoll bodies kinematic until it dies, so a kinematic body on this layer
    // counts as living.
    if (layer == ENEMY_LAYER && NeedDeadEnemy && body != nullptr && body->isKinematic()) return;
    if (other->CompareTag("Player") || other->CompareTag("Kickable")) {
        Crumble(false);
    } else if (body != nullptr && glm::length(body->velocity()) > CRUMBLE_SPEED) {
        Crumble(false);
    }
}

void BreakableUnit::Crumble(bool pExplode) {
    // A piece whose object is on its way out (the scene is closing this frame) starts nothing.
    if (mCrumbled || gameObject()->IsDestroyRequested()) return;
    // Set before anything is switched off, so a further contact or call returns early.
    mCrumbled = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(CrumbleSound, 1.f);
    for (rk::Collider* col : mCols)
        if (col != nullptr) col->SetEnabled(false);
    if (mObstacle != nullptr) mObstacle->SetEnabled(false);
    // Rigs destroyed since AttachRigid are dropped first; if none remain, or it never ran, those
    // found among the children are used instead.
    std::erase(mRBodies, nullptr);
    if (mRBodies.empty())
        for (rk::RigidDemolition* rigid : gameObject()->GetComponentsInChildren<rk::RigidDemolition>())
            mRBodies.emplace_back(rigid);
    const glm::vec3 blast = transform()->position() + glm::vec3(0.f, 0.5f, 0.f);
    // Fragments destroyed meanwhile (a level torn down, a designer's clean-up) read as empty and
    // are passed over; initialising one never destroys another.
    for (rk::RigidDemolition* rigid : mRBodies) {
        if (rigid == nullptr || rigid->IsDestroyRequested()) continue;
        rigid->Initialize();
        if (pExplode) rigid->AddExplosionForce(50.f, blast, 10.f);
    }
}
