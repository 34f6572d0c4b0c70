// Writes a template (prefab) for a glTF model to standard output: its node tree with poses, and the
// mesh components that draw it. A designer saves it under Prefabs/ and adds colliders, materials and
// game components. Usage: rk_gltf_prefab MODEL_PATH [CONTENT_DIR], MODEL_PATH as in content
// ("Models/Grunt" for Models/Grunt.glb or .gltf).
#include "platform/assets/Resources.h"
#include "platform/render/GltfLoader.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rk_gltf_prefab MODEL_PATH [CONTENT_DIR]\n");
        return 2;
    }
    const std::string model = argv[1];
    rk::Resources::SetContentRoot(argc > 2 ? std::filesystem::path(argv[2])
                                           : std::filesystem::path(RK_SOURCE_DIR) / "content");
    auto file = rk::Resources::FindFile(model, {".glb", ".gltf"});
    if (!file) {
        std::fprintf(stderr, "%s: no %s.glb or %s.gltf in the content\n", model.c_str(), model.c_str(),
                     model.c_str());
        return 1;
    }
    auto bytes = rk::Resources::ReadFile(*file);
    std::string error;
    const auto prefab =
        bytes ? rk::Gltf::PrefabJson(*bytes, model, model, file->parent_path(), error) : nullptr;
    if (prefab.is_null()) {
        std::fprintf(stderr, "%s\n", bytes ? error.c_str() : (model + ": the file cannot be read").c_str());
        return 1;
    }
    std::printf("%s\n", prefab.dump(2).c_str());
    return 0;
}
