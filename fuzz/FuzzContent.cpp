// Content files as a designer (or a broken disk) may hand them over: any bytes as a template, a
// scene-like object list and each configuration asset. A load may fail; it must never crash, hang
// or leave half-built objects behind.
#include "FuzzSupport.h"

#include "app/Registration.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ContentJson.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A content root of its own, so the configuration assets are read from files as the game reads them.
const std::filesystem::path& ScratchRoot() {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("rk-fuzz-content-" + std::to_string(getpid()));
    return root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::InstallContentLoaders();
    RegisterAllTypes();
    rk::fuzz::SharedEngine();
    std::filesystem::create_directories(ScratchRoot());
    rk::Resources::SetContentRoot(ScratchRoot());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    const std::string text = rk::fuzz::Text(pData, pSize);
    std::string error;
    const std::optional<nlohmann::json> json = rk::ParseContentJson(text, "fuzz.json", error);
    if (json) {
        std::vector<std::string> errors;
        if (auto compiled = rk::Template::Compile(*json, "fuzz.json", errors)) {
            if (rk::GameObject* built = rk::Object::Instantiate(compiled))
                rk::Object::DestroyImmediate(built);
        }
    }
    // Every configuration asset reads the same bytes from its own file.
    for (const rk::RequiredConfigAsset& asset : rk::RequiredConfigAssets()) {
        const std::filesystem::path file = ScratchRoot() / (asset.Path + ".json");
        std::filesystem::create_directories(file.parent_path());
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        rk::Resources::ClearCache();
        rk::Resources::LoadByType(asset.Type, asset.Path);
    }
    return 0;
}
