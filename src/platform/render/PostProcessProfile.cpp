/*
 * Turns profile JSON into range-checked effect settings and mixes such settings into the values a
 * camera draws with. Loading rejects unknown effect names first, then compiles the JSON through
 * the registered struct type, applies the result to a fresh profile, records which effects the
 * text listed and finally checks their ranges. Blending reads the same flags, so an effect the
 * text left out is skipped. Each blend starts from what earlier calls left behind, which makes the
 * order of calls matter.
 */
#include "platform/render/PostProcessProfile.h"

#include "platform/assets/TypeRegistry.h"

#include <glm/common.hpp>

namespace rk {

namespace {

// Does not clamp pT; BlendToward brings the weight into 0..1 before it uses any of these
// overloads.
float Lerp(float pA, float pB, float pT) {
    return pA + (pB - pA) * pT;
}
Color Lerp(const Color& pA, const Color& pB, float pT) {
    return {Lerp(pA.r, pB.r, pT), Lerp(pA.g, pB.g, pT), Lerp(pA.b, pB.b, pT), Lerp(pA.a, pB.a, pT)};
}
glm::vec2 Lerp(const glm::vec2& pA, const glm::vec2& pB, float pT) {
    return pA + (pB - pA) * pT;
}

// Both ends count as inside. A value that is not a number fails the comparisons and so is reported
// as out of range.
bool InRange(float pValue, float pMin, float pMax) {
    return pValue >= pMin && pValue <= pMax;
}

// The first value out of range, as "Effect.field must lie in a..b", or empty.
std::string RangeError(const PostProcessProfile& pP) {
    struct Check {
        bool Applies;
        float Value, Min, Max;
        const char* Name;
    };
    // A row applies when its effect is listed in the profile, even if that effect is not enabled.
    // Rows are tested in order and the first failure is the one reported.
    const Check checks[] = {
        {pP.hasChromaticAberration, pP.chromaticAberration.intensity, 0.f, 1.f,
         "ChromaticAberration.intensity"},
        {pP.hasLensDistortion, pP.lensDistortion.intensity, -100.f, 100.f, "LensDistortion.intensity"},
        {pP.hasLensDistortion, pP.lensDistortion.intensityX, 0.f, 1.f, "LensDistortion.intensityX"},
        {pP.hasLensDistortion, pP.lensDistortion.intensityY, 0.f, 1.f, "LensDistortion.intensityY"},
        {pP.hasLensDistortion, pP.lensDistortion.center.x, -1.f, 1.f, "LensDistortion.center"},
        {pP.hasLensDistortion, pP.lensDistortion.center.y, -1.f, 1.f, "LensDistortion.center"},
        {pP.hasLensDistortion, pP.lensDistortion.scale, 0.01f, 5.f, "LensDistortion.scale"},
        {pP.hasVignette, pP.vignette.intensity, 0.f, 1.f, "Vignette.intensity"},
        {pP.hasVignette, pP.vignette.smoothness, 0.01f, 1.f, "Vignette.smoothness"},
        {pP.hasVignette, pP.vignette.roundness, 0.f, 1.f, "Vignette.roundness"},
        {pP.hasColorGrading, pP.colorGrading.contrast, -100.f, 100.f, "ColorGrading.contrast"},
        {pP.hasColorGrading, pP.colorGrading.saturation, -100.f, 100.f, "ColorGrading.saturation"},
        {pP.hasColorGrading, pP.colorGrading.hueShift, -180.f, 180.f, "ColorGrading.hueShift"},
        {pP.hasColorGrading, pP.colorGrading.temperature, -100.f, 100.f, "ColorGrading.temperature"},
        {pP.hasColorGrading, pP.colorGrading.tint, -100.f, 100.f, "ColorGrading.tint"},
        {pP.hasColorGrading, pP.colorGrading.postExposure, -10.f, 10.f, "ColorGrading.postExposure"},
    };
    for (const Check& c : checks)
        if (c.Applies && !InRange(c.Value, c.Min, c.Max))
            return std::string("field '") + c.Name + "': " + std::to_string(c.Value) + " is outside " +
                   std::to_string(c.Min) + ".." + std::to_string(c.Max);
    return {};
}

} // namespace

void PostProcessSettings::BlendToward(const PostProcessProfile& pProfile, float pWeight) {
    const float t = glm::clamp(pWeight, 0.f, 1.f);
    // Written so that a weight that is not a number blends nothing instead of poisoning every value.
    if (!(t > 0.f)) return;
    // A listed effect with enabled off is skipped whole, leaving its flag and the values from
    // earlier profiles as they were. The other three effects follow the same rule.
    if (pProfile.hasChromaticAberration && pProfile.chromaticAberration.enabled) {
        hasChromaticAberration = true;
        chromaticAberration.intensity =
            Lerp(chromaticAberration.intensity, pProfile.chromaticAberration.intensity, t);
    }
    if (pProfile.hasLensDistortion && pProfile.lensDistortion.enabled) {
        hasLensDistortion = true;
        LensDistortion& d = lensDistortion;
        const LensDistortion& s = pProfile.lensDistortion;
        d.intensity = Lerp(d.intensity, s.intensity, t);
        d.intensityX = Lerp(d.intensityX, s.intensityX, t);
        d.intensityY = Lerp(d.intensityY, s.intensityY, t);
        d.center = Lerp(d.center, s.center, t);
        d.scale = Lerp(d.scale, s.scale, t);
    }
    if (pProfile.hasVignette && pProfile.vignette.enabled) {
        hasVignette = true;
        Vignette& d = vignette;
        const Vignette& s = pProfile.vignette;
        d.intensity = Lerp(d.intensity, s.intensity, t);
        d.smoothness = Lerp(d.smoothness, s.smoothness, t);
        d.roundness = Lerp(d.roundness, s.roundness, t);
        d.color = Lerp(d.color, s.color, t);
        d.center = Lerp(d.center, s.center, t);
    }
    if (pProfile.hasColorGrading && pProfile.colorGrading.enabled) {
        hasColorGrading = true;
        ColorGrading& d = colorGrading;
        const ColorGrading& s = pProfile.colorGrading;
        d.postExposure = Lerp(d.postExposure, s.postExposure, t);
        d.contrast = Lerp(d.contrast, s.contrast, t);
        d.saturation = Lerp(d.saturation, s.saturation, t);
        d.hueShift = Lerp(d.hueShift, s.hueShift, t);
        d.temperature = Lerp(d.temperature, s.temperature, t);
        d.tint = Lerp(d.tint, s.tint, t);
        d.colorFilter = Lerp(d.colorFilter, s.colorFilter, t);
    }
}

std::shared_ptr<PostProcessProfile>
PostProcessProfile::FromJson(std::string_view pText, std::string_view pFile, std::string& pError) {
    const std::string file(pFile);
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and takes the error return below.
    const nlohmann::json json = nlohmann::json::parse(pText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        pError = file + ": a post-processing profile is a JSON object of effects";
        return nullptr;
    }
    const StructType* type = TypeRegistry::Instance().FindStruct(typeid(PostProcessProfile));
    if (type == nullptr) {
        pError = file + ": the PostProcessProfile type is not registered";
        return nullptr;
    }
    auto profile = std::make_shared<PostProcessProfile>();
    for (const auto& [key, value] : json.items()) {
        // Named apart from the registry's "has no field" so a designer sees it is the effect that is unknown.
        if (type->Fields.Find(key) == nullptr) {
            pError = file + ": there is no post-processing effect named '" + key + "'";
            return nullptr;
        }
    }
    CompileContext ctx;
    ctx.Where.File = file;
    FieldOp op = detail::CompileStruct(*type, json, ctx);
    if (!op) {
        // Only the first collected error is passed on; the general message covers a failure that
        // recorded none.
        pError = ctx.Errors.empty() ? file + ": the profile cannot be read" : ctx.Errors.front();
        return nullptr;
    }
    ResolveContext rc;
    op(profile.get(), rc);
    // The flag follows the key's presence, not the values: an effect listed with neutral values
    // still counts as set and, while enabled, pulls earlier volumes' values back towards neutral.
    profile->hasChromaticAberration = json.contains("ChromaticAberration");
    profile->hasLensDistortion = json.contains("LensDistortion");
    profile->hasVignette = json.contains("Vignette");
    profile->hasColorGrading = json.contains("ColorGrading");
    // Has to run after the flags are set, because RangeError skips effects whose flag is false and
    // would otherwise pass every profile.
    if (std::string range = RangeError(*profile); !range.empty()) {
        pError = file + ": " + range;
        return nullptr;
    }
    return profile;
}

} // namespace rk
