#pragma once

#include <string_view>

namespace rk {

/// Easing curves: how a tween's progress (0..1 of its time) maps to progress of its value.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

/// The overshoot of the Back curves when none is given (about 10 % past the end for OutBack).
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;

/// The eased progress for a time progress pT in 0..1; Back curves leave 0..1 on the way (pOvershoot).
float EvaluateEase(Ease pEase, float pT, float pOvershoot = DEFAULT_OVERSHOOT);
/// The ease named pName ("OutBack"); false when no ease has that name.
bool ParseEase(std::string_view pName, Ease& pOut);
/// The name content uses for an ease.
std::string_view EaseName(Ease pEase);

} // namespace rk
