// Model files as content may hand them over: any bytes as .gltf text or .glb. Every index, offset and
// count is checked by the loader; a broken file gives an error naming it and never a half-built mesh.
#include "FuzzSupport.h"

#include "platform/render/GltfLoader.h"
#include "platform/render/RenderTypes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::RegisterRenderTypes();
    rk::fuzz::SharedEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string bytes = rk::fuzz::Text(pData, pSize);
    std::string error;
    // No base folder: a buffer outside the file must be refused, never read from wherever it points.
    const std::shared_ptr<rk::Mesh> mesh = rk::Gltf::LoadMesh(bytes, "Models/Fuzz.glb", "", {}, error);
    if (mesh == nullptr ? error.rfind("Models/Fuzz.glb", 0) != 0 : !mesh->Validate().empty())
        std::abort(); // a refusal must name the file; an accepted mesh must be sound
    error.clear();
    if (rk::Gltf::PrefabJson(bytes, "Models/Fuzz.glb", "Models/Fuzz", {}, error).is_null() &&
        error.rfind("Models/Fuzz.glb", 0) != 0)
        std::abort();
    return 0;
}
