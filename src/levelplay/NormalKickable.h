#pragma once

#include "levelplay/KickableUnit.h"
#include "platform/core/Object.h"

#include <memory>

namespace rk {
class Collider;
class Rigidbody;
class Template;
} // namespace rk
class HittableAttr;

/// A loose prop: a free body that flies when kicked, knocks down the enemies it reaches (five in its
/// whole life) and splashes into water. Always kickable.
class NormalKickable : public KickableUnit {
public:
    /// The water layer whose trigger volumes make a splash.
    static constexpr int WATER_LAYER = 11;
    /// Hits a kicked prop may deal over its life.
    static constexpr int PROP_HITS = 5;

    /// Throws the body along the kicker's forward, lifted, and arms its hit marker.
    void Kicked(rk::Transform* pKickerTrans) override;
    /// The hit marker attached at creation.
    HittableAttr* HAttr() const { return mHAttr.Get(); }
    rk::Rigidbody* Body() const { return mBody.Get(); }

    void OnTriggerEnter(rk::Collider* pOther) override;

protected:
    void AwakeInit() override;

    rk::Ref<rk::Transform> mTrans;
    rk::Ref<rk::Rigidbody> mBody;
    rk::Ref<rk::Collider> mCollider;
    rk::Ref<HittableAttr> mHAttr;

private:
    std::shared_ptr<const rk::Template> mWaterFX;
};
