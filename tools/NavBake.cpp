// Bakes the navmesh of every shipped level template and stores each bake beside its template
// ("Prefabs/Levels/Level01.navbake"), so that a level start takes the stored bake instead of baking.
// Usage: rk_navbake [--check] [--out DIR] [CONTENT_DIR]
//   writes the bakes (and removes stored bakes no surface uses any more); with --check nothing is
//   written and the exit status is 1 when a stored bake is missing, stale or left over; with --out the
//   bakes go under DIR instead of the content folder.
// The templates are the ones GameConfig lists (LevelGuides, LevelNames), instantiated as the game does,
// so each surface gathers its geometry exactly as it does at a level start.
#include "app/Registration.h"
#include "foundation/GameConfig.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* LEVELS_FOLDER = "Prefabs/Levels/";

struct Output {
    std::string Template;
    std::string Surface;
    std::vector<uint8_t> Bytes;
};

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Why a stored file is not what the bake tool makes now, for the check's report.
std::string Staleness(const std::vector<uint8_t>& pStored, const std::vector<uint8_t>& pMade) {
    auto stored = rk::NavMeshBake::Deserialize(pStored);
    auto made = rk::NavMeshBake::Deserialize(pMade);
    if (!stored->Problem.empty()) return "the file " + stored->Problem;
    if (!(stored->Key == made->Key))
        return "it was baked from other geometry or settings than the level has now";
    return "the baker makes a different navmesh from the same inputs now (bump BAKE_REVISION in "
           "src/platform/nav/NavMeshBuilder.cpp)";
}

std::string ObjectPath(const rk::GameObject* pObject) {
    std::string path = pObject->name();
    for (const rk::GameObject* up = pObject->parent(); up != nullptr; up = up->parent())
        path = up->name() + "/" + path;
    return path;
}

// Every bake the shipped templates make, by resource path; false when a template did not load or two
// surfaces would share one file.
bool BakeTemplates(std::map<std::string, Output>& pOut) {
    const GameConfig* config = GameConfig::Instance();
    std::vector<std::string> names = config->LevelGuides;
    names.insert(names.end(), config->LevelNames.begin(), config->LevelNames.end());
    bool ok = true;
    std::vector<std::string> done;
    for (const std::string& name : names) {
        if (std::find(done.begin(), done.end(), name) != done.end()) continue;
        done.push_back(name);
        const std::string path = LEVELS_FOLDER + name;
        auto level = rk::Resources::Load<rk::Template>(path);
        rk::GameObject* instance = level != nullptr ? rk::Object::Instantiate(level) : nullptr;
        if (instance == nullptr) {
            std::fprintf(stderr, "navbake: the level template '%s' does not load\n", path.c_str());
            ok = false;
            continue;
        }
        for (const rk::NavMeshSurface* surface : instance->GetComponentsInChildren<rk::NavMeshSurface>()) {
            const std::string surfacePath = ObjectPath(surface->gameObject());
            if (surface->Data() == nullptr || surface->StoredBakePath().empty()) {
                std::printf("navbake: %s, surface '%s': nothing walkable, nothing stored\n", name.c_str(),
                            surfacePath.c_str());
                continue;
            }
            rk::NavMeshBake bake;
            bake.Key = surface->Key();
            bake.Data = surface->Data();
            auto [it, added] =
                pOut.try_emplace(surface->StoredBakePath(), Output{name, surfacePath, bake.Serialize()});
            if (!added) {
                std::fprintf(
                    stderr,
                    "navbake: %s, surface '%s' and %s, surface '%s' would share the stored bake '%s%s'; "
                    "rename one of their objects\n",
                    name.c_str(), surfacePath.c_str(), it->second.Template.c_str(),
                    it->second.Surface.c_str(), it->first.c_str(), rk::NavMeshBake::EXTENSION);
                ok = false;
            }
        }
        rk::Object::DestroyImmediate(instance);
    }
    return ok;
}

// Stored bakes under the levels folder that no surface makes any more.
std::vector<fs::path> LeftOver(const fs::path& pRoot, const std::map<std::string, Output>& pMade) {
    std::vector<fs::path> files;
    const fs::path folder = pRoot / LEVELS_FOLDER;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != rk::NavMeshBake::EXTENSION) continue;
        fs::path relative = fs::relative(entry.path(), pRoot);
        relative.replace_extension();
        if (pMade.count(relative.generic_string()) == 0) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    fs::path root = fs::path(RK_SOURCE_DIR) / "content";
    std::optional<fs::path> out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: rk_navbake [--check] [--out DIR] [CONTENT_DIR]\n");
            return 2;
        } else {
            root = argv[i];
        }
    }
    rk::Log::SetConsoleLevel(rk::LogLevel::Warning);
    rk::Resources::SetContentRoot(root);
    rk::InstallContentLoaders();
    RegisterAllTypes();
    rk::PlayerPrefs::Use(nullptr);
    // Every surface bakes from its live geometry, whatever is stored now.
    rk::NavMeshSurface::UseStoredBakes = false;

    rk::LogCapture log;
    std::map<std::string, Output> made;
    rk::Engine engine;
    bool ok = BakeTemplates(made);
    for (const std::string& line : log.Texts(rk::LogLevel::Error)) {
        std::fprintf(stderr, "navbake: a template logged an error: %s\n", line.c_str());
        ok = false;
    }

    const fs::path target = out.value_or(root);
    int stale = 0;
    size_t bytes = 0;
    for (const auto& [path, output] : made) {
        const fs::path file = target / (path + rk::NavMeshBake::EXTENSION);
        bytes += output.Bytes.size();
        const std::optional<std::vector<uint8_t>> stored = ReadBytes(file);
        if (stored && *stored == output.Bytes) continue;
        if (check) {
            ++stale;
            std::printf("navbake: %s, surface '%s': the stored bake %s %s; run rk_navbake\n",
                        output.Template.c_str(), output.Surface.c_str(), file.generic_string().c_str(),
                        stored ? ("is stale: " + Staleness(*stored, output.Bytes)).c_str() : "is missing");
            continue;
        }
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream write(file, std::ios::binary | std::ios::trunc);
        write.write(reinterpret_cast<const char*>(output.Bytes.data()),
                    static_cast<std::streamsize>(output.Bytes.size()));
        if (!write) {
            std::fprintf(stderr, "navbake: cannot write %s\n", file.generic_string().c_str());
            ok = false;
        } else {
            std::printf("navbake: wrote %s (%zu bytes)\n", file.generic_string().c_str(),
                        output.Bytes.size());
        }
    }
    for (const fs::path& file : LeftOver(target, made)) {
        if (check) {
            ++stale;
            std::printf("navbake: %s belongs to no surface of a shipped level template; run rk_navbake to "
                        "remove it\n",
                        file.generic_string().c_str());
        } else {
            std::error_code ec;
            fs::remove(file, ec);
            std::printf("navbake: removed %s, which no surface uses\n", file.generic_string().c_str());
        }
    }
    std::printf("navbake: %zu stored bakes (%zu bytes)%s\n", made.size(), bytes,
                check ? (stale == 0 ? ", all current" : ", some missing or stale") : "");
    return ok && stale == 0 ? 0 : 1;
}
