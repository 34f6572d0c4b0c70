#pragma once

// Material assets: which shader draws a surface and with what colour, texture, emission, blending and
// stencil state. Content writes them as JSON ("Materials/Grunt"); the GL backend maps the shader name
// to a program. Renderers share a loaded material until something asks for its own copy.

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk {

/// How a surface combines with what is behind it.
enum class BlendMode { Opaque, Cutout, Transparent, Additive };
/// Which faces are skipped.
enum class CullMode { Back, Front, Off };
/// A stencil or depth comparison.
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
/// What a stencil test does to the stored value.
enum class MaterialStencilOp {
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    IncrementWrap,
    DecrementWrap
};

/// The stencil test and write of a material.
struct MaterialStencil {
    /// Off: the stencil buffer is neither tested nor written.
    bool enabled = false;
    /// The reference value compared and written.
    int reference = 0;
    /// Bits compared.
    int readMask = 255;
    /// Bits written.
    int writeMask = 255;
    /// The test against the stored value.
    CompareFunction compare = CompareFunction::Always;
    /// What passing both tests writes.
    MaterialStencilOp pass = MaterialStencilOp::Keep;
    /// What failing the stencil test writes.
    MaterialStencilOp fail = MaterialStencilOp::Keep;
    /// What passing the stencil but failing the depth test writes.
    MaterialStencilOp zFail = MaterialStencilOp::Keep;
    bool operator==(const MaterialStencil&) const = default;
};

/// The shader names the backend knows; content may name only these.
class Shader {
public:
    /// The lit default.
    static constexpr std::string_view STANDARD = "Standard";
    /// True when pName is a registered shader.
    static bool Exists(std::string_view pName);
    /// Adds a name (the backend registers what its programs provide beyond the built-in ones).
    static void Register(std::string_view pName);
    /// Every registered name, in registration order.
    static const std::vector<std::string>& Names();
};

/// Render queues in the usual bands: lower draws first; from TRANSPARENT_QUEUE up, back to front.
inline constexpr int BACKGROUND_QUEUE = 1000;
inline constexpr int GEOMETRY_QUEUE = 2000;
inline constexpr int ALPHA_TEST_QUEUE = 2450;
inline constexpr int TRANSPARENT_QUEUE = 3000;
inline constexpr int OVERLAY_QUEUE = 4000;

/// A surface description; loaded from JSON or made in code.
class Material final : public Asset {
public:
    /// The shader name (one of Shader::Names()).
    std::string shader = std::string(Shader::STANDARD);
    /// Base colour, multiplied with the texture.
    Color color = Color::White();
    /// Base texture, or null for plain colour.
    std::shared_ptr<const Texture> mainTexture;
    /// Texture coordinate scale.
    glm::vec2 mainTextureScale{1.f};
    /// Texture coordinate offset.
    glm::vec2 mainTextureOffset{0.f};
    /// Light the surface gives off by itself (black: none).
    Color emissionColor = Color::Black();
    /// Blending with what is behind.
    BlendMode blendMode = BlendMode::Opaque;
    /// Alpha below which a Cutout surface is discarded.
    float alphaCutoff = 0.5f;
    /// Faces skipped.
    CullMode cull = CullMode::Back;
    /// Whether the surface writes depth (transparent ones usually do not).
    bool zWrite = true;
    /// Draw order band; -1 takes the blend mode's default.
    int renderQueue = -1;
    /// Stencil test and write.
    MaterialStencil stencil;

    /// The queue the material draws in: renderQueue, or the blend mode's band.
    int EffectiveRenderQueue() const;
    /// True when it draws in the transparent band (sorted back to front).
    bool IsTransparent() const { return EffectiveRenderQueue() >= TRANSPARENT_QUEUE; }

    /// A named number for a shader (e.g. "_Grey"); SetFloat adds or replaces.
    void SetFloat(std::string_view pName, float pValue);
    /// The named number, or pFallback when unset.
    float GetFloat(std::string_view pName, float pFallback = 0.f) const;
    /// True when the named number was set.
    bool HasFloat(std::string_view pName) const;
    /// Every named number, in the order first set.
    const std::vector<std::pair<std::string, float>>& floats() const { return mFloats; }

    /// An independent copy (the same texture), named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;
    /// Takes every setting of pSource but its name and path, reusing the storage this one holds (a
    /// copy refreshed from the material it was cloned from allocates nothing).
    void CopySettingsFrom(const Material& pSource);
    /// The material name for logs: its resource path, or what code named it.
    std::string name;

    /// The shared white Standard material renderers fall back to.
    static std::shared_ptr<Material> Default();
    /// The shared material particles without one draw with: alpha-blended soft round dots.
    static std::shared_ptr<Material> DefaultParticle();
    /// Parses a material file's text (pFile names it in errors); null with pError set, naming the
    /// file and field, when it is wrong. Needs RegisterRenderTypes to have run.
    static std::shared_ptr<Material> FromJson(std::string_view pText, std::string_view pFile,
                                              std::string& pError);

private:
    std::vector<std::pair<std::string, float>> mFloats;
};

} // namespace rk
