#pragma once

// Post-processing of one camera's picture from its blended volume values: chromatic aberration, lens
// distortion, vignette and colour grading in one full-screen pass. Effects at their neutral values
// cost nothing, and when all are neutral the pass does not run, so the picture is exactly the one
// without post-processing.

#include "platform/render/gl/GlFrameTarget.h"
#include "platform/render/gl/GlShader.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace rk {

struct PostProcessSettings;

/// The post-processing pass. Needs a current GL context for its whole life.
class GlPostPass {
public:
    GlPostPass() = default;
    ~GlPostPass();
    GlPostPass(const GlPostPass&) = delete;
    GlPostPass& operator=(const GlPostPass&) = delete;

    /// Builds the shader; false (logged) when it cannot be built.
    bool Init();
    /// True when some effect of pSettings changes the picture.
    static bool IsActive(const PostProcessSettings& pSettings);
    /// Applies pSettings to the viewport (x, y, width, height in pixels) of pTarget.
    void Apply(const PostProcessSettings& pSettings, GlFrameTarget& pTarget, glm::ivec4 pViewport);

private:
    GlShader mShader;
    GlFrameTarget mSource;
    uint32_t mVao = 0;
};

} // namespace rk
