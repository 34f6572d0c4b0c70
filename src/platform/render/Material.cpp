/*
 * Keeps the list of shader names that materials may use, and gives materials their draw queue,
 * named numbers, copies and shared defaults. FromJson compiles the JSON against the registered
 * Material type into an operation, runs it on a fresh material and then checks the filled fields.
 * A shader must therefore be registered before a material naming it is parsed.
 */
#include "platform/render/Material.h"

#include "platform/assets/TypeRegistry.h"

#include <algorithm>

namespace rk {

namespace {

// A function-local static is built on first use, so the list is ready even for a caller that runs
// during static initialisation.
std::vector<std::string>& ShaderNames() {
    // The backend's built-in programs; it may add more before content loads.
    static std::vector<std::string> sNames = {
        "Standard", "Unlit", "Unlit/Transparent", "Particles/Alpha", "Particles/Additive", "Skybox"};
    return sNames;
}

} // namespace

bool Shader::Exists(std::string_view pName) {
    const auto& names = ShaderNames();
    return std::find(names.begin(), names.end(), pName) != names.end();
}

void Shader::Register(std::string_view pName) {
    // A name already listed is left alone. Adding one may reallocate the vector, so references to
    // single names don't survive it.
    if (!Exists(pName)) ShaderNames().emplace_back(pName);
}

const std::vector<std::string>& Shader::Names() {
    return ShaderNames();
}

int Material::EffectiveRenderQueue() const {
    // Zero or more overrides the blend mode: a Transparent material with renderQueue 2000 draws at
    // 2000, and IsTransparent is then false for it.
    if (renderQueue >= 0) return renderQueue;
    switch (blendMode) {
    case BlendMode::Opaque:
        return GEOMETRY_QUEUE;
    case BlendMode::Cutout:
        return ALPHA_TEST_QUEUE;
    case BlendMode::Transparent:
    case BlendMode::Additive:
        return TRANSPARENT_QUEUE;
    }
    return GEOMETRY_QUEUE;
}

void Material::SetFloat(std::string_view pName, float pValue) {
    // Replacing in place keeps an entry's position, so floats() stays in first-set order and holds
    // no name twice.
    for (auto& [name, value] : mFloats)
        if (name == pName) {
            value = pValue;
            return;
        }
    mFloats.emplace_back(std::string(pName), pValue);
}

float Material::GetFloat(std::string_view pName, float pFallback) const {
    for (const auto& [name, value] : mFloats)
        if (name == pName) return value;
    return pFallback;
}

bool Material::HasFloat(std::string_view pName) const {
    return std::any_of(mFloats.begin(), mFloats.end(),
                       [&](const auto& pEntry) { return pEntry.first == pName; });
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // An unnamed material lends its path instead, so "Materials/Grunt" gives "Materials/Grunt
    // (Instance)". Cloning a clone adds the suffix again.
    copy->name = (name.empty() ? path() : name) + " (Instance)";
    // A copy is made in code: it has no resource path of its own.
    copy->SetPath({});
    return copy;
}

void Material::CopySettingsFrom(const Material& pSource) {
    if (&pSource == this) return;
    // Every setting but the name and the path: a field added to Material belongs here too.
    shader = pSource.shader;
    color = pSource.color;
    mainTexture = pSource.mainTexture;
    mainTextureScale = pSource.mainTextureScale;
    mainTextureOffset = pSource.mainTextureOffset;
    emissionColor = pSource.emissionColor;
    blendMode = pSource.blendMode;
    alphaCutoff = pSource.alphaCutoff;
    cull = pSource.cull;
    zWrite = pSource.zWrite;
    renderQueue = pSource.renderQueue;
    stencil = pSource.stencil;
    // Assignment replaces the whole list, so a number set only on this material is gone
    // afterwards.
    mFloats = pSource.mFloats;
}

std::shared_ptr<Material> Material::Default() {
    // Built on the first call; later calls return the same object, so a change made through the
    // pointer shows for every holder.
    static const std::shared_ptr<Material> sDefault = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default";
        return m;
    }();
    return sDefault;
}

std::shared_ptr<Material> Material::DefaultParticle() {
    static const std::shared_ptr<Material> sDefault = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default-Particle";
        m->shader = "Particles/Alpha";
        m->blendMode = BlendMode::Transparent;
        // Without depth writes, a particle doesn't hide others behind it that are drawn later.
        m->zWrite = false;
        m->cull = CullMode::Off;
        return m;
    }();
    return sDefault;
}

std::shared_ptr<Material> Material::FromJson(std::string_view pText, std::string_view pFile,
                                             std::string& pError) {
    const std::string file(pFile);
    // The false argument turns exceptions off: bad text gives a discarded value, which is tested
    // next.
    const nlohmann::json json = nlohmann::json::parse(pText, nullptr, false);
    if (json.is_discarded()) {
        pError = file + ": the material is not valid JSON";
        return nullptr;
    }
    const StructType* type = TypeRegistry::Instance().FindStruct(typeid(Material));
    if (type == nullptr) {
        pError = file + ": the Material type is not registered";
        return nullptr;
    }
    CompileContext ctx;
    ctx.Where.File = file;
    // An empty operation means that compiling failed; only the first collected error is reported.
    FieldOp op = detail::CompileStruct(*type, json, ctx);
    if (!op) {
        pError = ctx.Errors.empty() ? file + ": the material cannot be read" : ctx.Errors.front();
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    ResolveContext rc;
    // This fills the material's fields, so the checks below must come after it.
    op(material.get(), rc);
    if (!Shader::Exists(material->shader)) {
        pError = file + ": field 'shader': there is no shader named '" + material->shader + "'";
        return nullptr;
    }
    // Written as a negated range so that NaN is refused too: each comparison with NaN is false,
    // while testing for below 0 or above 1 would let it through.
    if (!(material->alphaCutoff >= 0.f && material->alphaCutoff <= 1.f)) {
        pError = file + ": field 'alphaCutoff': must lie in 0..1";
        return nullptr;
    }
    if (material->renderQueue > 5000) {
        pError = file + ": field 'renderQueue': must be at most 5000 (or -1 for the blend mode's queue)";
        return nullptr;
    }
    const MaterialStencil& st = material->stencil;
    // These are the limits of an unsigned byte, and they are checked even when the stencil is
    // disabled.
    if (st.reference < 0 || st.reference > 255 || st.readMask < 0 || st.readMask > 255 || st.writeMask < 0 ||
        st.writeMask > 255) {
        pError = file + ": field 'stencil': reference and masks must lie in 0..255";
        return nullptr;
    }
    material->name = file;
    return material;
}

} // namespace rk
