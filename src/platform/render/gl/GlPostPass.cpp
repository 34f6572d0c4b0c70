/*
 * Rewrites one viewport of a frame target in place: the viewport is copied into a private target,
 * then drawn back through a single shader. Four predicates decide whether an effect does anything;
 * IsActive joins them for callers, and Apply asks the same ones again to set the shader's
 * switches, so both agree on what counts as neutral. Init must succeed before Apply, because the
 * shader and the vertex array come from it. Apply leaves depth test, stencil test, blending and
 * culling off.
 */
#include "platform/render/gl/GlPostPass.h"

#include "platform/render/PostProcessProfile.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the corners land at (-1,-1), (3,-1)
// and (-1,3). The part inside the viewport sees vUV run from 0 to 1, and no vertex buffer is
// needed.
constexpr const char* POST_VERTEX = R"(#version 330 core
out vec2 vUV;
void main() {
    // One triangle over the whole viewport.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Effects work in coordinates of 0 to 1 within the viewport, and only Sample maps them into the
// source texture. Its clamp keeps a distorted or shifted lookup from reading pixels of a
// neighbouring viewport. The floor of 1e-5 on the radius avoids a division by zero at the
// distortion centre.
constexpr const char* POST_FRAGMENT = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
// The viewport within the source texture: offset and size in texture units.
uniform vec4 uViewport;
uniform float uAspect;
uniform float uChromatic;
uniform bool uDistort;
uniform vec4 uDistortCenterScale;
uniform vec4 uDistortAmount;
uniform bool uVignette;
uniform vec4 uVignetteSettings;
uniform vec3 uVignetteColor;
uniform vec2 uVignetteCenter;
uniform bool uGrade;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uHue;
uniform vec3 uBalance;
uniform vec3 uFilter;
out vec4 oColor;

vec2 Distort(vec2 uv) {
    if (!uDistort) return uv;
    uv = (uv - 0.5) * uDistortAmount.z + 0.5;
    vec2 ruv = uDistortCenterScale.zw * (uv - 0.5 - uDistortCenterScale.xy);
    float ru = max(length(ruv), 1e-5);
    if (uDistortAmount.w > 0.0) {
        float wu = ru * uDistortAmount.x;
        ru = tan(wu) * (1.0 / (ru * uDistortAmount.y));
    } else {
        ru = (1.0 / ru) * uDistortAmount.x * atan(ru * uDistortAmount.y);
    }
    return uv + ruv * (ru - 1.0);
}

vec3 Sample(vec2 uv) {
    return texture(uSource, uViewport.xy + clamp(uv, 0.0, 1.0) * uViewport.zw).rgb;
}

vec3 HueShift(vec3 c, float degrees) {
    // Rotation about the grey axis.
    float a = radians(degrees);
    vec3 k = vec3(0.57735);
    float cosA = cos(a);
    return c * cosA + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cosA);
}

void main() {
    vec2 uv = Distort(vUV);
    vec3 color;
    if (uChromatic > 0.0) {
        // Red, green and blue slide apart towards the edges.
        vec2 coords = 2.0 * vUV - 1.0;
        vec2 shift = coords * dot(coords, coords) * uChromatic * 0.05;
        color = vec3(Sample(uv).r, Sample(Distort(vUV - shift * 0.5)).g, Sample(Distort(vUV - shift)).b);
    } else {
        color = Sample(uv);
    }
    if (uVignette) {
        vec2 d = abs(uv - uVignetteCenter) * uVignetteSettings.x;
        d.x *= mix(1.0, uAspect, uVignetteSettings.w);
        d = pow(clamp(d, 0.0, 1.0), vec2(uVignetteSettings.z));
        float factor = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), uVignetteSettings.y);
        color *= mix(uVignetteColor, vec3(1.0), factor);
    }
    if (uGrade) {
        color *= exp2(uExposure);
        color *= uBalance;
        color = (color - 0.5) * uContrast + 0.5;
        color *= uFilter;
        color = HueShift(color, uHue);
        float luma = dot(color, vec3(0.2126, 0.7152, 0.0722));
        color = mix(vec3(luma), color, uSaturation);
    }
    oColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

bool Chromatic(const PostProcessSettings& p) {
    return p.hasChromaticAberration && p.chromaticAberration.enabled && p.chromaticAberration.intensity > 0.f;
}
// The sign of the intensity only picks the direction of the bend, so its size is what decides.
bool Distortion(const PostProcessSettings& p) {
    return p.hasLensDistortion && p.lensDistortion.enabled && std::abs(p.lensDistortion.intensity) > 1e-4f;
}
bool Vignetting(const PostProcessSettings& p) {
    return p.hasVignette && p.vignette.enabled && p.vignette.intensity > 0.f;
}
bool Grading(const PostProcessSettings& p) {
    if (!p.hasColorGrading || !p.colorGrading.enabled) return false;
    const ColorGrading& g = p.colorGrading;
    // One value off neutral is enough. The filter's neutral value is white, not zero, because the
    // shader multiplies by it.
    return g.postExposure != 0.f || g.contrast != 0.f || g.saturation != 0.f || g.hueShift != 0.f ||
           g.temperature != 0.f || g.tint != 0.f || g.colorFilter != Color::White();
}

} // namespace

GlPostPass::~GlPostPass() {
    if (mVao != 0) glDeleteVertexArrays(1, &mVao);
}

bool GlPostPass::Init() {
    if (!mShader.Build("post-processing", POST_VERTEX, POST_FRAGMENT)) return false;
    glUseProgram(mShader.id());
    // The sampler's unit is stored in the program, so setting it once here serves each later
    // Apply; the program must be in use for that.
    glUniform1i(mShader.Uniform("uSource"), 0);
    glUseProgram(0);
    // The core profile draws nothing without a bound vertex array, even though this vertex shader
    // reads no attributes.
    glGenVertexArrays(1, &mVao);
    return true;
}

bool GlPostPass::IsActive(const PostProcessSettings& pSettings) {
    return Chromatic(pSettings) || Distortion(pSettings) || Vignetting(pSettings) || Grading(pSettings);
}

void GlPostPass::Apply(const PostProcessSettings& pSettings, GlFrameTarget& pTarget, glm::ivec4 pViewport) {
    // A height of zero would also divide by zero in the aspect ratio below.
    if (!IsActive(pSettings) || pViewport.z <= 0 || pViewport.w <= 0) return;
    // The copy has the size of the whole target, so the same pixel rectangle is valid in both. If
    // it cannot be made, the picture stays unprocessed.
    if (!mSource.Resize(pTarget.size())) return;
    // The pass reads the picture it overwrites, so it reads a copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pTarget.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mSource.framebuffer());
    const glm::ivec4 v = pViewport;
    // Source and destination rectangles are equal, so nothing is scaled. The blit obeys the
    // scissor test, which the scene pass turns off at the end of a view.
    glBlitFramebuffer(v.x, v.y, v.x + v.z, v.y + v.w, v.x, v.y, v.x + v.z, v.y + v.w, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    pTarget.Bind();
    glViewport(v.x, v.y, v.z, v.w);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(mShader.id());
    const glm::vec2 size(pTarget.size());
    // A right half at (640, 0, 640, 720) in a 1280x720 target becomes (0.5, 0, 0.5, 1).
    glUniform4f(mShader.Uniform("uViewport"), static_cast<float>(v.x) / size.x,
                static_cast<float>(v.y) / size.y, static_cast<float>(v.z) / size.x,
                static_cast<float>(v.w) / size.y);
    glUniform1f(mShader.Uniform("uAspect"), static_cast<float>(v.z) / static_cast<float>(v.w));

    glUniform1f(mShader.Uniform("uChromatic"),
                Chromatic(pSettings) ? std::clamp(pSettings.chromaticAberration.intensity, 0.f, 1.f) : 0.f);

    const LensDistortion& l = pSettings.lensDistortion;
    // Uniforms keep their values between views, so the switch is sent even when off; the effect's
    // other values may then be stale, as the shader skips them.
    glUniform1i(mShader.Uniform("uDistort"), Distortion(pSettings) ? 1 : 0);
    if (Distortion(pSettings)) {
        const float intensity = std::clamp(l.intensity, -100.f, 100.f);
        // An intensity of 50 gives 80 degrees, so theta is about 1.396 and sigma about 1.678. The
        // cap of 160 degrees keeps the half angle at 80, short of 90 where the tangent has no
        // bound, and the floor of 1 keeps 1 / theta moderate.
        const float amount = 1.6f * std::max(std::abs(intensity), 1.f);
        const float theta = std::min(160.f, amount) * 3.14159265f / 180.f;
        const float sigma = 2.f * std::tan(theta * 0.5f);
        glUniform4f(mShader.Uniform("uDistortCenterScale"), l.center.x * 0.5f, l.center.y * 0.5f,
                    std::max(l.intensityX, 1e-4f), std::max(l.intensityY, 1e-4f));
        // The shader's tangent branch needs theta and its arctangent branch the reciprocal; the
        // intensity in the last slot selects the branch by its sign. The scale is inverted because
        // it multiplies coordinates: a scale of 2 reads the middle half and so enlarges it.
        glUniform4f(mShader.Uniform("uDistortAmount"), intensity >= 0.f ? theta : 1.f / theta, sigma,
                    1.f / std::clamp(l.scale, 0.01f, 5.f), intensity);
    }

    const Vignette& vg = pSettings.vignette;
    glUniform1i(mShader.Uniform("uVignette"), Vignetting(pSettings) ? 1 : 0);
    if (Vignetting(pSettings)) {
        const float roundness = std::clamp(vg.roundness, 0.f, 1.f);
        // The third value is the exponent on each axis distance: roundness 0 gives 6, a squarish
        // edge, 0.5 gives 3.5 and 1 gives 1. The aspect correction joins in only at full
        // roundness. The floor on smoothness keeps its exponent above zero.
        glUniform4f(mShader.Uniform("uVignetteSettings"), std::clamp(vg.intensity, 0.f, 1.f) * 3.f,
                    std::clamp(vg.smoothness, 0.01f, 1.f) * 5.f, (1.f - roundness) * 6.f + roundness,
                    roundness >= 1.f ? 1.f : 0.f);
        glUniform3f(mShader.Uniform("uVignetteColor"), vg.color.r, vg.color.g, vg.color.b);
        glUniform2f(mShader.Uniform("uVignetteCenter"), vg.center.x, vg.center.y);
    }

    const ColorGrading& g = pSettings.colorGrading;
    glUniform1i(mShader.Uniform("uGrade"), Grading(pSettings) ? 1 : 0);
    if (Grading(pSettings)) {
        glUniform1f(mShader.Uniform("uExposure"), g.postExposure);
        // A contrast of -100 gives factor 0 (flat mid grey), 0 gives 1 and 100 gives 2; saturation
        // uses the same mapping.
        glUniform1f(mShader.Uniform("uContrast"), 1.f + std::clamp(g.contrast, -100.f, 100.f) / 100.f);
        glUniform1f(mShader.Uniform("uSaturation"), 1.f + std::clamp(g.saturation, -100.f, 100.f) / 100.f);
        glUniform1f(mShader.Uniform("uHue"), std::clamp(g.hueShift, -180.f, 180.f));
        // FIXME: a plain channel balance stands in for a white-balance transform in LMS space.
        const float t = std::clamp(g.temperature, -100.f, 100.f) / 100.f;
        const float n = std::clamp(g.tint, -100.f, 100.f) / 100.f;
        // Full temperature gives red 1.2 and blue 0.8, a warmer picture; full tint lowers green to
        // 0.8, towards magenta.
        glUniform3f(mShader.Uniform("uBalance"), 1.f + 0.2f * t, 1.f - 0.2f * n, 1.f - 0.2f * t);
        glUniform3f(mShader.Uniform("uFilter"), g.colorFilter.r, g.colorFilter.g, g.colorFilter.b);
    }
    glBindVertexArray(mVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mSource.colorTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace rk
