#include "platform/fx/RigidDemolition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"

#include <algorithm>

namespace rk {

namespace {
/// The lightest body made: lighter ones jitter in the solver.
constexpr float MIN_MASS = 0.01f;
} // namespace

void RigidDemolition::Start() {
    if (Initialization == RigidInitialization::AtStart) Initialize();
}

void RigidDemolition::Initialize() {
    if (mInitialized) return;
    mInitialized = true;
    if (ObjectType == RigidObjectType::Mesh) {
        MakeBody(gameObject());
    } else {
        Transform* root = transform();
        // A snapshot of the children: making a body must not change what is visited.
        std::vector<GameObject*> children;
        for (int i = 0; i < root->childCount(); ++i)
            children.push_back(root->GetChild(i)->gameObject());
        for (GameObject* child : children)
            if (child->activeSelf()) MakeBody(child);
    }
    if (mBodies.empty())
        Log::Errorf("RigidDemolition '{}': no mesh to simulate under {}", name(),
                    ObjectType == RigidObjectType::Mesh ? "the object" : "the mesh root");
}

void RigidDemolition::MakeBody(GameObject* pObject) {
    const MeshFilter* filter = pObject->GetComponent<MeshFilter>();
    const Mesh* mesh = filter != nullptr ? filter->sharedMesh().get() : nullptr;
    auto* body = pObject->GetComponent<Rigidbody>();
    if (mesh == nullptr && body == nullptr) return;
    if (pObject->GetComponent<Collider>() == nullptr && mesh != nullptr) {
        auto* collider = pObject->AddComponent<MeshCollider>();
        collider->SetConvex(true);
        // Shrunk by Bullet's margin, which rounds the hull outwards again: touching fragments then
        // start touching, not overlapping. A piece too thin for the full margin is shrunk less and
        // gets the smaller margin, measured along its least scaled axis so it never sticks out.
        const glm::vec3 scale = glm::abs(pObject->transform()->lossyScale());
        const float largest = std::max({scale.x, scale.y, scale.z, 1e-6f});
        const float smallest = std::min({scale.x, scale.y, scale.z});
        float applied = 0.f;
        collider->SetVertices(
            VoronoiShatter::ShrunkHull(mesh->vertices, MeshCollider::DEFAULT_MARGIN / largest, &applied));
        collider->SetMargin(applied * smallest);
    }
    if (Material != nullptr)
        for (Collider* collider : pObject->GetComponents<Collider>())
            collider->SetMaterial(Material);
    if (body == nullptr) {
        body = pObject->AddComponent<Rigidbody>();
        const float volume =
            mesh != nullptr ? VoronoiShatter::Volume(*mesh, pObject->transform()->lossyScale()) : 0.f;
        body->SetMass(std::max(MIN_MASS, Density * volume));
    }
    switch (SimulationType) {
    case RigidSimulationType::Dynamic:
        body->SetIsKinematic(false);
        body->WakeUp();
        break;
    case RigidSimulationType::Sleeping:
        body->SetIsKinematic(false);
        body->Sleep();
        break;
    case RigidSimulationType::Kinematic:
        body->SetIsKinematic(true);
        break;
    }
    mBodies.emplace_back(body);
}

std::vector<Rigidbody*> RigidDemolition::bodies() const {
    std::vector<Rigidbody*> out;
    for (const Ref<Rigidbody>& body : mBodies)
        if (body) out.push_back(body.Get());
    return out;
}

void RigidDemolition::AddExplosionForce(float pForce, const glm::vec3& pPosition, float pRadius,
                                        float pUpwards, ForceMode pMode) {
    for (Rigidbody* body : bodies())
        body->AddExplosionForce(pForce, pPosition, pRadius, pUpwards, pMode);
}

} // namespace rk
