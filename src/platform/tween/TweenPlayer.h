#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <string>

namespace rk {

class Transform;

/// What a TweenPlayer drives.
enum class TweenPlayerType {
    /// World position to EndValue.
    Move,
    /// Local position to EndValue.
    LocalMove,
    /// World rotation to EndValue (Euler degrees).
    Rotate,
    /// Local rotation to EndValue (Euler degrees).
    LocalRotate,
    /// Local scale to EndValue.
    Scale,
    /// A float property (Component + Property, see PropertyRegistry) to EndValue.x: fades, fills.
    Float,
};

/// A tween authored in content: plays on Start when Autoplay is set, or when Play is called.
class TweenPlayer final : public Behaviour {
public:
    TweenPlayerType Type = TweenPlayerType::Move;
    /// The transform driven (null: this object's own).
    Ref<Transform> Target;
    /// The end value, or with Relative the change from the start value.
    glm::vec3 EndValue{0.f};
    bool Relative = false;
    float Duration = 1.f;
    float Delay = 0.f;
    rk::Ease Ease = rk::Ease::OutQuad;
    /// Number of plays; -1 repeats forever.
    int Loops = 1;
    rk::LoopType LoopType = rk::LoopType::Restart;
    bool Autoplay = true;
    /// Runs on real time instead of game time.
    bool Unscaled = false;
    /// For Float: the component type and property name of the float, e.g. "GameObject" / "active".
    std::string Component;
    std::string Property;

    /// Starts the tween, or resumes it when paused; a finished tween starts again from where it is.
    void Play();
    /// Holds the tween; before the first play it also keeps Autoplay from starting it.
    void Pause();
    /// Starts over from the values of its first start.
    void Restart();
    /// Stops the tween where it is.
    void Kill();
    /// True while its tween runs and is not paused.
    bool IsPlaying() const { return mTween.IsPlaying(); }
    /// The running tween (inactive when none).
    const rk::Tween& CurrentTween() const { return mTween; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// Makes the tween from the fields; an inactive handle (after logging) when they do not make one.
    rk::Tween Create();
    rk::Tween mTween;
    bool mPauseRequested = false;
};

} // namespace rk
