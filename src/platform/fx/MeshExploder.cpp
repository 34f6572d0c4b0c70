#include "platform/fx/MeshExploder.h"

#include "platform/fx/MeshShatter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace rk {

namespace {

/// Fraction of the lifetime over which flying pieces shrink to nothing.
constexpr float SHRINK_SHARE = 0.25f;
/// The cut seed of every exploder without a Seed of its own: any fixed value but 0 (which reads as
/// "none"). A seed per exploder cut every bomb anew at each level start (milliseconds each) and filled
/// the cut cache with cuts used once.
constexpr uint32_t SHARED_CUT_SEED = 0x7f4a7c15u;

/// Flies the pieces of one explosion: ballistic motion and spin, then shrinking before the end.
class ExplosionDebris final : public Behaviour {
public:
    struct Piece {
        Ref<Transform> Target;
        glm::vec3 Velocity{0.f};
        glm::vec3 Spin{0.f};
    };
    std::vector<Piece> Pieces;
    glm::vec3 Gravity{0.f};
    float Lifetime = 1.f;
    bool Shrink = true;

protected:
    void Update() override {
        const float dt = Time::deltaTime();
        mAge += dt;
        const float shrinkTime = Lifetime * SHRINK_SHARE;
        const float scale = shrinkTime > 0.f ? std::clamp((Lifetime - mAge) / shrinkTime, 0.f, 1.f) : 1.f;
        for (Piece& piece : Pieces) {
            Transform* t = piece.Target.Get();
            if (t == nullptr) continue;
            piece.Velocity += Gravity * dt;
            t->SetLocalPosition(t->localPosition() + piece.Velocity * dt);
            const float angle = glm::length(piece.Spin) * dt;
            if (angle > 0.f)
                t->SetLocalRotation(glm::angleAxis(angle, glm::normalize(piece.Spin)) * t->localRotation());
            if (Shrink) t->SetLocalScale(glm::vec3(scale));
        }
    }

private:
    float mAge = 0.f;
};

} // namespace

void MeshExploder::Start() {
    Prepare();
}

bool MeshExploder::Prepare() {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr || filter->sharedMesh() == nullptr) {
        Log::Errorf("MeshExploder '{}': no MeshFilter with a mesh on the object; nothing to blow apart",
                    name());
        return false;
    }
    // The cut is kept while the mesh, the scale and the settings it was cut at stay the same.
    const std::shared_ptr<Mesh>& mesh = filter->sharedMesh();
    const glm::vec3 scale = transform()->lossyScale();
    if (!mPieces.empty() && mCutMesh.lock() == mesh && mCutScale == scale && mCutCount == FragmentCount &&
        mCutSeed == Seed)
        return true;
    if (FragmentCount < 1 || FragmentCount > VoronoiShatter::MAX_FRAGMENTS)
        Log::Errorf("MeshExploder '{}': FragmentCount {} is outside 1..{}; it is clamped", name(),
                    FragmentCount, VoronoiShatter::MAX_FRAGMENTS);
    // One cut is enough: a blast lasts a second or two, seen at whatever angle the bomb tumbled to,
    // with every piece's speed and spin its own, so the pieces' shapes never read as repeated.
    const uint32_t cutSeed = Seed != 0 ? Seed : SHARED_CUT_SEED;
    mRandom.Seed(Seed != 0 ? Seed : RandomStream::SeedFromRun());
    std::string error;
    mPieces =
        VoronoiShatter::CachedCut(*mesh, scale, FragmentCount, cutSeed, error, MeshCollider::DEFAULT_MARGIN);
    if (mPieces.empty()) {
        Log::Errorf("MeshExploder '{}': mesh '{}' cannot be cut: {}", name(), mesh->name, error);
        return false;
    }
    mCutMesh = mesh;
    mCutScale = scale;
    mCutCount = FragmentCount;
    mCutSeed = Seed;
    return true;
}

GameObject* MeshExploder::Explode() {
    if (!Prepare()) return nullptr;
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh& source = *filter->sharedMesh();
    auto* renderer = GetComponent<MeshRenderer>();
    const std::vector<std::shared_ptr<Material>> materials =
        MeshShatter::FragmentMaterials(source, renderer, InteriorMaterial);

    const Transform* self = transform();
    const glm::quat rotation = self->rotation();
    // The mesh's centre, in the same scaled frame as the pieces' centres.
    const glm::vec3 middle = source.bounds.center * self->lossyScale();
    GameObject* root = GameObject::Create(name() + "_pieces");
    root->SetLayer(gameObject()->layer());
    root->transform()->SetPositionAndRotation(self->position(), rotation);
    auto* debris = root->AddComponent<ExplosionDebris>();
    debris->Lifetime = std::max(Lifetime, 0.f);
    debris->Gravity = glm::inverse(rotation) * Physics::gravity() * GravityModifier;
    debris->Shrink = !UsePhysics;
    for (const MeshFragment& fragment : mPieces) {
        GameObject* go = GameObject::Create(name() + "_piece");
        go->SetLayer(gameObject()->layer());
        go->transform()->SetParent(root->transform(), false);
        go->transform()->SetLocalPosition(fragment.Center);
        go->AddComponent<MeshFilter>()->SetSharedMesh(fragment.Geometry);
        go->AddComponent<MeshRenderer>()->SetSharedMaterials(materials);
        glm::vec3 out = fragment.Center - middle;
        out = glm::length(out) > 1e-5f ? glm::normalize(out) : mRandom.OnUnitSphere();
        const float speed = Speed.Min == Speed.Max ? Speed.Min : mRandom.Range(Speed.Min, Speed.Max);
        const float spin = glm::radians(Spin.Min == Spin.Max ? Spin.Min : mRandom.Range(Spin.Min, Spin.Max));
        const glm::vec3 spinAxis = mRandom.OnUnitSphere();
        if (UsePhysics) {
            auto* collider = go->AddComponent<MeshCollider>();
            collider->SetConvex(true);
            collider->SetMargin(fragment.HullMargin);
            collider->SetVertices(fragment.HullPoints);
            auto* body = go->AddComponent<Rigidbody>();
            body->SetMass(std::max(0.01f, fragment.Volume));
            body->SetVelocity(rotation * out * speed);
            body->SetAngularVelocity(rotation * spinAxis * spin);
        } else {
            debris->Pieces.push_back({go->transform(), out * speed, spinAxis * spin});
        }
    }
    if (renderer != nullptr) renderer->SetEnabled(false);
    Object::Destroy(root, std::max(Lifetime, 0.f));
    return root;
}

} // namespace rk
