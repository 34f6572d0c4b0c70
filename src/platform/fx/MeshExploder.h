#pragma once

// The mesh explosion: blows a visual apart into flying pieces that are cleaned up after a while.

#include "platform/core/Component.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/render/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rk {

class GameObject;

/// On Explode, hides the MeshRenderer of its object and puts in its place the convex pieces of its
/// mesh, flying outward from the mesh's centre and spinning, under a root at the scene's top that
/// is destroyed Lifetime seconds later (game time). The pieces shrink away over their last quarter.
/// The mesh is cut at Start (or at the first Explode), and explosions reuse the cut until the mesh
/// or the object's scale changes. Without a Seed, every exploder of the same mesh and settings shares
/// one cut (cached for the process) and only the flight differs.
class MeshExploder final : public Behaviour {
public:
    /// Number of pieces (1 to VoronoiShatter::MAX_FRAGMENTS).
    int FragmentCount = 8;
    /// Material of the cut faces; null uses the mesh's last material.
    std::shared_ptr<Material> InteriorMaterial;
    /// Outward speed of each piece, metres per second.
    FloatRange Speed{4.f, 8.f};
    /// Spin of each piece about a random axis, degrees per second.
    FloatRange Spin{180.f, 720.f};
    /// Seconds the pieces exist.
    float Lifetime = 2.f;
    /// Multiple of the physics gravity that pulls the pieces (without UsePhysics).
    float GravityModifier = 1.f;
    /// True to make the pieces physics bodies that collide with the scene; false to fly them
    /// through it (cheaper, and nothing they pass gets hit).
    bool UsePhysics = false;
    /// Seed of the cut and of the pieces' flight; 0 shares one cut per mesh and settings and draws the
    /// flight's seed from the run's seed.
    uint32_t Seed = 0;

    /// Blows the visual apart now; returns the root of the pieces, or null (after logging) when
    /// the object has no mesh that can be cut.
    GameObject* Explode();
    /// Cuts the mesh ahead of the explosion (again only if it, the scale, FragmentCount or Seed
    /// changed); false, after logging why, when it cannot be cut.
    bool Prepare();

protected:
    void Start() override;

private:
    std::vector<MeshFragment> mPieces;
    RandomStream mRandom;
    std::weak_ptr<const Mesh> mCutMesh;
    glm::vec3 mCutScale{1.f};
    int mCutCount = 0;
    uint32_t mCutSeed = 0;
};

} // namespace rk
