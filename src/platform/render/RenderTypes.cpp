/*
 * Connects the render module's C++ types to the names that content files use. Enums, structs and
 * components are described to the TypeRegistry as pairs of a string key and a member or setter,
 * while materials, post-processing profiles and meshes also get a loader in Resources.
 * RegisterRenderTypes is the entry point and runs the three registration steps from enums through
 * assets to components. The strings are the content format: changing one changes what existing
 * files must say, while a C++ member can be renamed freely as long as its string stays.
 */
#include "platform/render/RenderTypes.h"

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace rk {

namespace {

// Materials and profiles are JSON files whose loaders check more than field types (shader names,
// value ranges), so they parse through their own FromJson rather than the plain configuration path.
template <class A>
std::shared_ptr<Asset> LoadJsonAsset(const std::string& pPath, const char* pKind) {
    // The path comes without its extension, so "Materials/Stone" is looked up as a .json file.
    // pKind only words the log messages.
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) {
        Log::Errorf("{}: no {} file ({}.json) in the content", pPath, pKind, pPath);
        return nullptr;
    }
    // A file that was found can still fail to open or read, so this failure has its own message,
    // separate from the missing file above.
    auto text = Resources::ReadFile(*file);
    if (!text) {
        Log::Errorf("{}: the {} file cannot be read", pPath, pKind);
        return nullptr;
    }
    // Filled in by FromJson and logged only when no asset comes back; text left there beside a
    // valid asset is dropped.
    std::string error;
    std::shared_ptr<A> asset = A::FromJson(*text, pPath, error);
    if (asset == nullptr) Log::Error(error);
    // Converts to a pointer to the Asset base. A failed parse returns null, just as the two
    // earlier failures do, so callers have one case to check.
    return asset;
}

// Pairs each spelling used in content with its enumerator. An enumerator added in C++ has no name
// in content until it is listed here as well.
void RegisterEnums(TypeRegistry& pRegistry) {
    pRegistry.Enum<BlendMode>("BlendMode", {{"Opaque", BlendMode::Opaque},
                                            {"Cutout", BlendMode::Cutout},
                                            {"Transparent", BlendMode::Transparent},
                                            {"Additive", BlendMode::Additive}});
    pRegistry.Enum<CullMode>("CullMode",
                             {{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off}});
    pRegistry.Enum<CompareFunction>("CompareFunction", {{"Never", CompareFunction::Never},
                                                        {"Less", CompareFunction::Less},
                                                        {"Equal", CompareFunction::Equal},
                                                        {"LessEqual", CompareFunction::LessEqual},
                                                        {"Greater", CompareFunction::Greater},
                                                        {"NotEqual", CompareFunction::NotEqual},
                                                        {"GreaterEqual", CompareFunction::GreaterEqual},
                                                        {"Always", CompareFunction::Always}});
    // The registered name is shorter than the C++ type's: content knows MaterialStencilOp as
    // "StencilOp".
    pRegistry.Enum<MaterialStencilOp>("StencilOp",
                                      {{"Keep", MaterialStencilOp::Keep},
                                       {"Zero", MaterialStencilOp::Zero},
                                       {"Replace", MaterialStencilOp::Replace},
                                       {"IncrementSaturate", MaterialStencilOp::IncrementSaturate},
                                       {"DecrementSaturate", MaterialStencilOp::DecrementSaturate},
                                       {"Invert", MaterialStencilOp::Invert},
                                       {"IncrementWrap", MaterialStencilOp::IncrementWrap},
                                       {"DecrementWrap", MaterialStencilOp::DecrementWrap}});
    pRegistry.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                          {"SolidColor", CameraClearFlags::SolidColor},
                                                          {"Depth", CameraClearFlags::Depth},
                                                          {"Nothing", CameraClearFlags::Nothing}});
    pRegistry.Enum<LightType>("LightType",
                              {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
}

// Describes the fields of each asset struct and then registers how the asset is loaded by path.
// The two are separate: nested structs such as the stencil state or a single effect get fields but
// no loader, since they are only read as part of the asset that holds them.
void RegisterAssets(TypeRegistry& pRegistry) {
    // Registered under "StencilState" although the C++ type is MaterialStencil; a material holds
    // one under its "stencil" key.
    pRegistry.Struct<MaterialStencil>("StencilState")
        .Field("enabled", &MaterialStencil::enabled)
        .Field("reference", &MaterialStencil::reference)
        .Field("readMask", &MaterialStencil::readMask)
        .Field("writeMask", &MaterialStencil::writeMask)
        .Field("compare", &MaterialStencil::compare)
        .Field("pass", &MaterialStencil::pass)
        .Field("fail", &MaterialStencil::fail)
        .Field("zFail", &MaterialStencil::zFail);
    // Each entry is a pointer to a member, so the field's type comes from the member itself and
    // changing that type changes what content must supply.
    pRegistry.Struct<Material>("Material")
        .Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("mainTextureScale", &Material::mainTextureScale)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("emissionColor", &Material::emissionColor)
        .Field("blendMode", &Material::blendMode)
        .Field("alphaCutoff", &Material::alphaCutoff)
        .Field("cull", &Material::cull)
        .Field("zWrite", &Material::zWrite)
        .Field("renderQueue", &Material::renderQueue)
        .Field("stencil", &Material::stencil);
    // Loaders are chosen by the asset's C++ type, so the same path can mean a material in one
    // request and a profile in another. The lambda captures nothing and only adds the kind for the
    // log.
    Resources::RegisterLoader<Material>(
        [](const std::string& pPath) { return LoadJsonAsset<Material>(pPath, "material"); });

    // This effect and the three after it each have their own "enabled" switch beside their values,
    // so a profile can hold settings for an effect that is turned off.
    pRegistry.Struct<ChromaticAberration>("ChromaticAberration")
        .Field("enabled", &ChromaticAberration::enabled)
        .Field("intensity", &ChromaticAberration::intensity);
    pRegistry.Struct<LensDistortion>("LensDistortion")
        .Field("enabled", &LensDistortion::enabled)
        .Field("intensity", &LensDistortion::intensity)
        .Field("intensityX", &LensDistortion::intensityX)
        .Field("intensityY", &LensDistortion::intensityY)
        .Field("center", &LensDistortion::center)
        .Field("scale", &LensDistortion::scale);
    pRegistry.Struct<Vignette>("Vignette")
        .Field("enabled", &Vignette::enabled)
        .Field("intensity", &Vignette::intensity)
        .Field("smoothness", &Vignette::smoothness)
        .Field("roundness", &Vignette::roundness)
        .Field("color", &Vignette::color)
        .Field("center", &Vignette::center);
    pRegistry.Struct<ColorGrading>("ColorGrading")
        .Field("enabled", &ColorGrading::enabled)
        .Field("postExposure", &ColorGrading::postExposure)
        .Field("contrast", &ColorGrading::contrast)
        .Field("saturation", &ColorGrading::saturation)
        .Field("hueShift", &ColorGrading::hueShift)
        .Field("temperature", &ColorGrading::temperature)
        .Field("tint", &ColorGrading::tint)
        .Field("colorFilter", &ColorGrading::colorFilter);
    // The keys are the capitalised effect names, unlike the lower-case field keys inside each
    // effect: "Vignette" leads to the member vignette, whose own keys start with "enabled".
    pRegistry.Struct<PostProcessProfile>("PostProcessProfile")
        .Field("ChromaticAberration", &PostProcessProfile::chromaticAberration)
        .Field("LensDistortion", &PostProcessProfile::lensDistortion)
        .Field("Vignette", &PostProcessProfile::vignette)
        .Field("ColorGrading", &PostProcessProfile::colorGrading);
    // Shares the JSON path with materials, so a missing profile named X is logged as "X: no
    // post-processing profile file (X.json) in the content".
    Resources::RegisterLoader<PostProcessProfile>([](const std::string& pPath) {
        return LoadJsonAsset<PostProcessProfile>(pPath, "post-processing profile");
    });

    // Meshes bypass LoadJsonAsset and hand the path unchanged to the glTF loader. The explicit
    // return type makes the lambda yield the Asset base pointer.
    Resources::RegisterLoader<Mesh>(
        [](const std::string& pPath) -> std::shared_ptr<Asset> { return Gltf::LoadMeshResource(pPath); });
}

// Field binds a key straight to a data member, while Property goes through a setter. A member that
// has a setter here should keep using Property, or loading would skip whatever work the setter
// does.
void RegisterComponents(TypeRegistry& pRegistry) {
    // A plain struct rather than a component: it is the type of the camera's "rect" below, the
    // part of the screen that the camera draws to.
    pRegistry.Struct<ViewportRect>("ViewportRect")
        .Field("x", &ViewportRect::x)
        .Field("y", &ViewportRect::y)
        .Field("width", &ViewportRect::width)
        .Field("height", &ViewportRect::height);
    // RenderSystem reads depth, rect, the clear settings and the matrices afresh on each build, so
    // values changed after loading show up in the next list without registering the camera again.
    pRegistry.Component<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask);
    // "type" names the component in content, so the light's kind goes by another key.
    pRegistry.Component<Light>("Light")
        .Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadows", &Light::shadows)
        .Field("cullingMask", &Light::cullingMask);
    pRegistry.Component<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("ambientIntensity", &RenderSettings::ambientIntensity);

    // The mesh goes through SetSharedMesh rather than into a field, as it does for the skinned
    // renderer below.
    pRegistry.Component<MeshFilter>("MeshFilter").Property("mesh", &MeshFilter::SetSharedMesh);
    // Holds the keys common to both renderer kinds, which pull them in through Base. "materials"
    // and "material" are two keys with separate setters. The render list clamps sortingOrder to
    // -32768..32767, so values beyond that range sort as equals.
    pRegistry.Component<Renderer>("Renderer")
        .Property("materials", &Renderer::SetSharedMaterials)
        .Property("material", &Renderer::SetSharedMaterial)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
    // Adds no keys of its own: everything it accepts comes from Renderer, so a key added there is
    // available here too.
    pRegistry.Component<MeshRenderer>("MeshRenderer").Base<Renderer>();
    // Takes its mesh directly, under its own "mesh" key. "bones" goes through SetBonePaths, while
    // "rootBone" is bound to a plain field.
    pRegistry.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Property("mesh", &SkinnedMeshRenderer::SetSharedMesh)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Property("bones", &SkinnedMeshRenderer::SetBonePaths);

    // Volumes are handed out in ascending priority, and those with equal priority in the order
    // they were enabled.
    pRegistry.Component<PostProcessVolume>("PostProcessVolume")
        .Field("isGlobal", &PostProcessVolume::isGlobal)
        .Field("center", &PostProcessVolume::center)
        .Field("size", &PostProcessVolume::size)
        .Field("blendDistance", &PostProcessVolume::blendDistance)
        .Field("weight", &PostProcessVolume::weight)
        .Field("priority", &PostProcessVolume::priority)
        .Property("profile", &PostProcessVolume::SetSharedProfile);
    // BuildView looks for this component on the camera's own object, so content has to put it
    // beside the Camera for that view to get post-processing.
    pRegistry.Component<PostProcessLayer>("PostProcessLayer")
        .Field("volumeTrigger", &PostProcessLayer::volumeTrigger)
        .Field("volumeLayer", &PostProcessLayer::volumeLayer);
}

} // namespace

// Has to run before content that names these types is loaded, since their names and loaders do not
// exist until then. It fills the one shared registry.
void RegisterRenderTypes() {
    auto& registry = TypeRegistry::Instance();
    RegisterEnums(registry);
    RegisterAssets(registry);
    RegisterComponents(registry);
}

} // namespace rk
