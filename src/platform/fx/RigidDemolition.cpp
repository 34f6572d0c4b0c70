#include "platform/fx/RigidDemolition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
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

void RigidDemolition::FixedUpdate() {
    if (!mInitialized || !(RestSpeed > 0.f)) return;
    // The world puts a body to sleep only once everything it touches is still, with thresholds low
    // enough for a ragdoll's glide; a heap of pieces always has one rocking on an edge or nudged by a
    // passer-by, and so stayed awake for seconds after it had visibly come to rest. A piece settling
    // for long enough is stopped and put to sleep once; the world then keeps it asleep as soon as its
    // neighbours are, and wakes it when something moves it again.
    const float linear = RestSpeed * RestSpeed;
    const float angular = RestAngularSpeed * RestAngularSpeed;
    const float dt = Time::fixedDeltaTime();
    bool awake = false;
    bool allSettling = true;
    for (size_t i = 0; i < mBodies.size(); ++i) {
        Rigidbody* body = mBodies[i].Get();
        float& settling = mSettling[i];
        if (body == nullptr || body->isKinematic() || body->IsSleeping()) {
            settling = 0.f;
            continue;
        }
        awake = true;
        const glm::vec3 v = body->velocity();
        const glm::vec3 w = body->angularVelocity();
        if (glm::dot(v, v) > linear || glm::dot(w, w) > angular) {
            settling = 0.f;
            allSettling = false;
            continue;
        }
        settling += dt;
        if (settling < RestSeconds) continue;
        // Once per settling: a piece stopped every step would sink in slow motion when its support
        // goes, and it must fall like any other.
        settling = 0.f;
        body->Sleep();
    }
    // Pieces stopped one by one in a heap are nudged awake again by the neighbours still moving; all
    // stopped in the same step, a heap that touches nothing else sleeps at once.
    mGroupSettling = awake && allSettling ? mGroupSettling + dt : 0.f;
    if (mGroupSettling < RestSeconds) return;
    mGroupSettling = 0.f;
    for (size_t i = 0; i < mBodies.size(); ++i)
        if (Rigidbody* body = mBodies[i].Get();
            body != nullptr && !body->isKinematic() && !body->IsSleeping()) {
            mSettling[i] = 0.f;
            body->Sleep();
        }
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
    mSettling.assign(mBodies.size(), 0.f);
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
