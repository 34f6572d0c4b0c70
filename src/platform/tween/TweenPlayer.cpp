/*
 * Builds one tween from the authored fields and passes play, pause, restart and kill on to its
 * handle. While the handle is active, these calls act on the existing tween; once it is inactive,
 * Play and Restart go through Create, which reads the fields anew. A pause asked for without a
 * live tween is kept in a flag that Start checks.
 */
#include "platform/tween/TweenPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/PropertyRegistry.h"
#include "platform/tween/Tweens.h"

namespace rk {

void TweenPlayer::Start() {
    if (Autoplay && !mPauseRequested && !mTween.IsActive()) Play();
}

void TweenPlayer::OnDestroy() {
    // The driven transform may belong to another object that lives on, so the tween is ended here.
    mTween.Kill();
}

void TweenPlayer::Play() {
    mPauseRequested = false;
    // Resuming keeps the tween's settings; fields edited meanwhile count only at the next Create.
    if (mTween.IsActive()) {
        mTween.Play();
        return;
    }
    mTween = Create();
}

void TweenPlayer::Pause() {
    if (mTween.IsActive())
        mTween.Pause();
    else
        mPauseRequested = true;
}

void TweenPlayer::Restart() {
    mPauseRequested = false;
    if (mTween.IsActive())
        mTween.Restart();
    else
        mTween = Create();
}

void TweenPlayer::Kill() {
    mTween.Kill();
}

rk::Tween TweenPlayer::Create() {
    Transform* target = Target.Get() != nullptr ? Target.Get() : transform();
    rk::Tween tween;
    switch (Type) {
    case TweenPlayerType::Move:
        tween = Tweens::Move(target, EndValue, Duration);
        break;
    case TweenPlayerType::LocalMove:
        tween = Tweens::LocalMove(target, EndValue, Duration);
        break;
    case TweenPlayerType::Rotate:
        tween = Tweens::Rotate(target, EndValue, Duration);
        break;
    case TweenPlayerType::LocalRotate:
        tween = Tweens::LocalRotate(target, Transform::EulerToQuat(EndValue), Duration);
        break;
    case TweenPlayerType::Scale:
        tween = Tweens::Scale(target, EndValue, Duration);
        break;
    case TweenPlayerType::Float: {
        // Component is the string field here and hides the class of that name, hence rk::Component
        // below.
        const FloatProperty* property = PropertyRegistry::Instance().Find(Component, Property);
        rk::Component* component =
            property != nullptr ? PropertyRegistry::FindComponent(*target->gameObject(), Component) : nullptr;
        if (component == nullptr) {
            Log::Errorf("TweenPlayer on '{}': {} '{}.{}'; nothing plays", name(),
                        property == nullptr ? "no float property is registered as"
                                            : "the object lacks the component of",
                        Component, Property);
            return {};
        }
        tween = Tweens::To([property, component] { return property->Get(*component); },
                           [property, component](float v) { property->Set(*component, v); }, EndValue.x,
                           Duration);
        // With the component as target, the system drops the tween once the component is gone,
        // before the callbacks would use the captured pointer.
        tween.SetTarget(component);
        break;
    }
    }
    // Each setter below would log a warning on an inactive handle.
    if (!tween) return tween;
    tween.SetEase(Ease).SetDelay(Delay).SetLoops(Loops, LoopType).SetUpdate(Unscaled).SetRelative(Relative);
    return tween;
}

} // namespace rk
