// Material files as content may hand them over: any bytes. A broken file is refused with an error
// naming it; it must never crash or give a material that would break the draw state.
#include "FuzzSupport.h"

#include "platform/assets/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::RegisterRenderTypes();
    rk::fuzz::SharedEngine();
    // A texture a material names is looked up below an empty content root of the run's own.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("rk-fuzz-material-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    rk::Resources::SetContentRoot(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    std::string error;
    const std::shared_ptr<rk::Material> material =
        rk::Material::FromJson(rk::fuzz::Text(pData, pSize), "Materials/Fuzz.json", error);
    if (material == nullptr) {
        if (error.rfind("Materials/Fuzz.json", 0) != 0) std::abort(); // a refusal must name the file
        return 0;
    }
    const rk::MaterialStencil& st = material->stencil;
    if (!rk::Shader::Exists(material->shader) ||
        !(material->alphaCutoff >= 0.f && material->alphaCutoff <= 1.f) || st.reference < 0 ||
        st.reference > 255 || st.readMask < 0 || st.readMask > 255 || st.writeMask < 0 || st.writeMask > 255)
        std::abort(); // accepted, yet out of what the backend can draw
    (void)material->EffectiveRenderQueue();
    (void)material->Clone();
    return 0;
}
