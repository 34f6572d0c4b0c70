/*
 * Maps progress from 0 to 1 onto easing curves and converts between curves and their names.
 * EvaluateEase fixes both ends before choosing a formula, so the formulas only deal with what lies
 * between. ParseEase and EaseName search the same table in opposite directions, so a new curve
 * needs both a case in the switch and a table entry.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace rk {

namespace {
constexpr float PI = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each moved along t and raised. N is D squared, so the first
// reaches 1 at t = 1/D; the later ones dip to 0.75, 0.9375 and 0.984375 and meet at 1.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.f / D) return N * t * t;
    if (t < 2.f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// The count is written out and has to grow with the table. Fewer entries than the count would
// leave blank names at the end.
constexpr std::array<std::pair<std::string_view, Ease>, 21> NAMES = {{
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InExpo", Ease::InExpo},       {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"OutBounce", Ease::OutBounce}, {"OutElastic", Ease::OutElastic},
}};
} // namespace

float EvaluateEase(Ease pEase, float t, float s) {
    // Exact ends matter because some formulas miss them: InExpo would give about 0.001 at 0, and
    // OutExpo about 0.999 at 1.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (pEase) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
        return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(PI * t) - 1.f);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.f - t);
    case Ease::InOutQuad:
        // The second half is the first one turned around the midpoint: 0.75 gives 1 - 2 * 0.0625 =
        // 0.875. Both halves give 0.5 in the middle.
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.f * t * t * t;
        const float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        const float u = 1.f - t;
        return 1.f - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.f * t * t * t * t;
        const float u = 1.f - t;
        return 1.f - 8.f * u * u * u * u;
    }
    case Ease::InExpo:
        return std::pow(2.f, 10.f * (t - 1.f));
    case Ease::OutExpo:
        return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
        // Both exponents are 0 at t = 0.5, so the halves join at 0.5.
        return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f)
                        : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
    case Ease::InBack:
        // The result goes below 0 before rising: with s = 2, t = 0.5 gives 0.25 * (1.5 - 2) =
        // -0.125. Code using it must accept values outside 0 to 1.
        return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: {
        const float u = t - 1.f;
        return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    case Ease::InOutBack: {
        // A larger s overshoots further. Whatever k is, u is 1 or -1 at the midpoint and both
        // halves give 0.5.
        const float k = s * 1.525f;
        if (t < 0.5f) {
            const float u = 2.f * t;
            return 0.5f * u * u * ((k + 1.f) * u - k);
        }
        const float u = 2.f * t - 2.f;
        return 0.5f * (u * u * ((k + 1.f) * u + k) + 2.f);
    }
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::OutElastic: {
        constexpr float PERIOD = 0.3f;
        // A sine with a 0.3 period swings around 1 while the power of two shrinks it: t = 0.5
        // gives 0.03125 * 0.5 + 1, about 1.016.
        return std::pow(2.f, -10.f * t) * std::sin((t - PERIOD / 4.f) * (2.f * PI) / PERIOD) + 1.f;
    }
    }
    // Reached only by a value that matches no case, which then runs linearly.
    return t;
}

// Names must match exactly, including case. On false pOut is untouched, so a default set
// beforehand survives.
bool ParseEase(std::string_view pName, Ease& pOut) {
    for (const auto& [name, ease] : NAMES)
        if (name == pName) {
            pOut = ease;
            return true;
        }
    return false;
}

// The view points at a string literal and stays valid for the whole run. A value not in the table
// is named "Linear", in line with how EvaluateEase treats it.
std::string_view EaseName(Ease pEase) {
    for (const auto& [name, ease] : NAMES)
        if (ease == pEase) return name;
    return "Linear";
}

} // namespace rk
