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
    bool enabled = true;
    /// Strength, -100..100.
    float intensity = 0.f;
    /// Per-axis multipliers of the intensity, 0..1.
    float intensityX = 1.f;
    float intensityY = 1.f;
    /// The distortion's centre in -1..1 of the screen.
    glm::vec2 center{0.f};
    /// Zoom that hides the stretched border, 0.01..5.
    float scale = 1.f;
};

/// Darkened screen corners.
struct Vignette {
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
    bool enabled = true;
    /// Exposure in stops.
    float postExposure = 0.f;
    /// -100..100.
    float contrast = 0.f;
    /// -100..100.
    float saturation = 0.f;
    /// -180..180 degrees.
    float hueShift = 0.f;
    /// White balance, -100..100.
    float temperature = 0.f;
    float tint = 0.f;
    /// Multiplied with the image.
    Color colorFilter = Color::White();
};

/// The values a camera draws with: every effect's blended parameters and whether any volume sets it.
struct PostProcessSettings {
    ChromaticAberration chromaticAberration;
    LensDistortion lensDistortion;
    Vignette vignette;
    ColorGrading colorGrading;
    /// Whether each effect got any weight this frame (the others hold their neutral values).
    bool hasChromaticAberration = false;
    bool hasLensDistortion = false;
    bool hasVignette = false;
    bool hasColorGrading = false;

    /// Moves every effect pProfile sets towards its values by pWeight (0..1).
    void BlendToward(const class PostProcessProfile& pProfile, float pWeight);
};

/// A post-processing profile asset (JSON: one object per effect by name).
class PostProcessProfile final : public Asset {
public:
    /// Whether the file sets each effect.
    bool hasChromaticAberration = false;
    bool hasLensDistortion = false;
    bool hasVignette = false;
    bool hasColorGrading = false;
    ChromaticAberration chromaticAberration;
    LensDistortion lensDistortion;
    Vignette vignette;
    ColorGrading colorGrading;

    /// Parses a profile's text (pFile names it in errors); null with pError set when an effect is
    /// unknown, a field unknown or a value out of its range. Needs RegisterRenderTypes to have run.
    static std::shared_ptr<PostProcessProfile> FromJson(std::string_view pText, std::string_view pFile,
                                                        std::string& pError);
};

} // namespace rk
