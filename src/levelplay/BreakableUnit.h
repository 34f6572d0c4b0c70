#pragma once

#include "foundation/SoundType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace rk {
class Collider;
class Material;
class NavMeshObstacle;
class RigidDemolition;
class Transform;
} // namespace rk

/// A piece of breakable scenery that crumbles into fragments when the player walks into it, a
/// kickable touches it or a body flies into it fast enough. Crumbles once.
class BreakableUnit : public rk::Behaviour {
public:
    /// The enemy layer; living enemies on it can be told to pass (NeedDeadEnemy).
    static constexpr int ENEMY_LAYER = 8;
    /// A body must be faster than this (m/s) to crumble the piece.
    static constexpr float CRUMBLE_SPEED = 3.f;

    /// Played on crumbling.
    SoundType CrumbleSound = SoundType::Crumble_Wood;
    /// Colliders on these layers never crumble the piece (default: the map layers 9 and 10).
    int FilterLayer = 1536;
    /// Cut into fragments at level start.
    bool NeedShatter = false;
    /// Living enemies do not crumble the piece; their flying dead bodies do.
    bool NeedDeadEnemy = false;
    /// Material of the cut faces inside the fragments.
    std::shared_ptr<rk::Material> BreakUnitMat;

    /// Cuts the mesh into fragments (once).
    void Fragment();
    /// Rigs every direct child (not itself breakable) to become sleeping fragment bodies on crumbling.
    void AttachRigid();
    /// The fragment rigs woken on crumbling (filled by AttachRigid, or at the crumble).
    const std::vector<rk::Ref<rk::RigidDemolition>>& RBodies() const { return mRBodies; }
    /// Breaks the piece: sound, own colliders and obstacle off, fragments simulated (pushed apart
    /// with pExplode).
    void Crumble(bool pExplode = false);
    /// True once the piece has crumbled.
    bool HasCrumbled() const { return mCrumbled; }

    void OnTriggerEnter(rk::Collider* pOther) override;

protected:
    void Awake() override;

private:
    std::vector<rk::Ref<rk::Collider>> mCols;
    rk::Ref<rk::NavMeshObstacle> mObstacle;
    std::vector<rk::Ref<rk::RigidDemolition>> mRBodies;
    bool mCrumbled = false;
};
