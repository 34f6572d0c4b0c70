#pragma once

// Post-processing settings: the effects a profile asset sets, and the blended values a camera's
// PostProcessLayer ends up with each frame. A profile names only the effects it changes; the others
// stay at their neutral values (which draw nothing).

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace rk {

/// Colour fringes towards the screen's edges.
struct ChromaticAberration {
    /// Whether a profile that lists the effect overrides it.
    bool enabled = true;
    /// Strength, 0..1.
    float intensity = 0.f;
};

/// Barrel (positive) or pincushion (negative) distortion.
struct LensDistortion {
    /// Whether a profile that lists the effect overrides it.
    bool enabled = true;
    /// Strength, -100..100.
    float intensity = 0.f;
    /// Horizontal multiplier of the intensity, 0..1.
    float intensityX = 1.f;
    /// Vertical multiplier of the intensity, 0..1.
    float intensityY = 1.f;
    /// The distortion's centre in -1..1 of the screen.
    glm::vec2 center{0.f};
    /// Zoom that hides the stretched border, 0.01..5.
    float scale = 1.f;
};

/// Darkened screen corners.
struct Vignette {
    /// Whether a profile that lists the effect overrides it.
    bool enabled = true;
    /// Strength, 0..1.
    float intensity = 0.f;
    /// Softness of the edge, 0.01..1.
    float smoothness = 0.2f;
    /// Roundness, 0..1.
    float roundness = 1.f;
    /// The vignette's colour.
    Color color = Color::Black();
    /// Its centre in viewport units.
    glm::vec2 center{0.5f};
};

/// Colour adjustments after lighting.
struct ColorGrading {
    /// Whether a profile that lists the effect overrides it.
    bool enabled = true;
    /// Exposure in stops.
    float postExposure = 0.f;
    /// Contrast, -100..100.
    float contrast = 0.f;
    /// Saturation, -100..100.
    float saturation = 0.f;
    /// Hue rotation, -180..180 degrees.
    float hueShift = 0.f;
    /// White balance towards blue (negative) or yellow, -100..100.
    float temperature = 0.f;
    /// White balance towards green (negative) or magenta, -100..100.
    float tint = 0.f;
    /// Multiplied with the image.
    Color colorFilter = Color::White();
};

/// The values a camera draws with: every effect's blended parameters and whether any volume sets it.
struct PostProcessSettings {
    /// Blended chromatic aberration.
    ChromaticAberration chromaticAberration;
    /// Blended lens distortion.
    LensDistortion lensDistortion;
    /// Blended vignette.
    Vignette vignette;
    /// Blended colour grading.
    ColorGrading colorGrading;
    /// Whether chromatic aberration got any weight this frame (else it holds its neutral values).
    bool hasChromaticAberration = false;
    /// Whether lens distortion got any weight this frame.
    bool hasLensDistortion = false;
    /// Whether the vignette got any weight this frame.
    bool hasVignette = false;
    /// Whether colour grading got any weight this frame.
    bool hasColorGrading = false;

    /// Moves every effect pProfile sets towards its values by pWeight (0..1).
    void BlendToward(const class PostProcessProfile& pProfile, float pWeight);
};

/// A post-processing profile asset (JSON: one object per effect by name).
class PostProcessProfile final : public Asset {
public:
    /// Whether the profile sets chromatic aberration.
    bool hasChromaticAberration = false;
    /// Whether the profile sets lens distortion.
    bool hasLensDistortion = false;
    /// Whether the profile sets the vignette.
    bool hasVignette = false;
    /// Whether the profile sets colour grading.
    bool hasColorGrading = false;
    /// Chromatic aberration's values (used when set).
    ChromaticAberration chromaticAberration;
    /// Lens distortion's values (used when set).
    LensDistortion lensDistortion;
    /// The vignette's values (used when set).
    Vignette vignette;
    /// Colour grading's values (used when set).
    ColorGrading colorGrading;

    /// The settings of effect T when the profile sets it, else null (game code keeps the pointer and
    /// writes the values it animates, as bullet time does with the two intensities).
    template <class T>
    T* TryGetSettings() {
        if constexpr (std::is_same_v<T, ChromaticAberration>)
            return hasChromaticAberration ? &chromaticAberration : nullptr;
        if constexpr (std::is_same_v<T, LensDistortion>) return hasLensDistortion ? &lensDistortion : nullptr;
        if constexpr (std::is_same_v<T, Vignette>) return hasVignette ? &vignette : nullptr;
        if constexpr (std::is_same_v<T, ColorGrading>) return hasColorGrading ? &colorGrading : nullptr;
        return nullptr;
    }

    /// Parses a profile's text (pFile names it in errors); null with pError set when an effect is
    /// unknown, a field unknown or a value out of its range. Needs RegisterRenderTypes to have run.
    static std::shared_ptr<PostProcessProfile> FromJson(std::string_view pText, std::string_view pFile,
                                                        std::string& pError);
};

} // namespace rk
