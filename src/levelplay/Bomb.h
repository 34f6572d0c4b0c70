#pragma once

#include "levelplay/NormalKickable.h"

#include <memory>

namespace rk {
class BoxCollider;
class MeshExploder;
class Template;
} // namespace rk

/// A bomb: kicked, it arms itself 0.1 s later and explodes at its next collision, blowing its visual
/// apart and kicking the current room's enemies around it.
class Bomb : public NormalKickable {
public:
    /// Seconds from the kick to arming.
    static constexpr float ARM_DELAY = 0.1f;

    /// Radius of the kick-around on explosion.
    float AffectRadius = 5.f;
    /// The visual blown apart on explosion (its object is switched off after).
    rk::Ref<rk::MeshExploder> mExploder;
    /// The effect spawned on explosion.
    std::shared_ptr<const rk::Template> mExplodeFX;

    /// Throws the bomb and arms it ARM_DELAY later.
    void Kicked(rk::Transform* pKickerTrans) override;
    /// Arms the bomb: its next collision explodes it.
    void Active() { mIsActive = true; }
    bool IsArmed() const { return mIsActive; }
    /// Effect, visual, sound and the kick-around; once per bomb. A bomb asked to explode while
    /// another explosion is being processed explodes on the next physics step instead.
    void Explode();
    /// True once the bomb has exploded.
    bool HasExploded() const { return mExploded; }

    void OnCollisionEnter(const rk::Collision& pCollision) override;

protected:
    void AwakeInit() override;
    void FixedUpdate() override;

private:
    rk::Ref<rk::BoxCollider> mCol;
    bool mIsActive = false;
    bool mExploded = false;
    bool mExplodeNextStep = false;
    bool mColliderOffNextStep = false;
    // The physics step in which the explosion was put off; it happens in a later one.
    float mDeferredAt = 0.f;
    // Explosions in progress across all bombs: a chain of bombs resolves one link per step instead
    // of nesting one explosion inside another.
    static inline int sExploding = 0;
};
