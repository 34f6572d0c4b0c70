/*
 * Maps an asset type and a resource path to a shared asset: the cache is asked first, then the
 * loader registered for the type, and a successful result is kept. Loaders can locate and read
 * their files through FindFile and ReadFile. All of it works on one ResourceState, created on
 * first use.
 */
#include "platform/assets/Resources.h"

#include "platform/core/Log.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace rk {

namespace {

struct ResourceState {
    std::filesystem::path Root = std::filesystem::path(RK_SOURCE_DIR) / "content";
    std::unordered_map<std::type_index, Resources::Loader> Loaders;
    // The type is part of the key, so one path can be cached as both a Texture and a Sprite.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> Cache;
    std::vector<std::function<void()>> ClearListeners;
};

ResourceState& State() {
    static ResourceState sState;
    return sState;
}

// Resource paths come from content files and remote values, so they must stay inside the content folder.
bool IsSafeRelative(std::string_view pPath) {
    if (pPath.empty() || pPath.front() == '/' || pPath.front() == '\\') return false;
    std::filesystem::path p(pPath);
    if (p.has_root_name() || p.has_root_directory()) return false;
    // A ".." part is refused even in "a/../b", which would stay inside the folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

} // namespace

void Resources::SetContentRoot(std::filesystem::path pRoot) {
    State().Root = std::move(pRoot);
    // Cached assets came from the old root.
    ClearCache();
}

const std::filesystem::path& Resources::ContentRoot() {
    return State().Root;
}

void Resources::RegisterLoader(std::type_index pType, Loader pLoader) {
    State().Loaders[pType] = std::move(pLoader);
}

void Resources::ClearCache() {
    // Emptied before the listeners run, so a listener that loads again does not get an old entry.
    // Assets still held elsewhere live on through their shared_ptr.
    State().Cache.clear();
    for (const auto& listener : State().ClearListeners)
        listener();
}

void Resources::AddCacheListener(std::function<void()> pOnClear) {
    State().ClearListeners.push_back(std::move(pOnClear));
}

std::shared_ptr<Asset> Resources::LoadByType(std::type_index pType, std::string_view pPath) {
    ResourceState& s = State();
    const std::string path(pPath);
    auto key = std::make_pair(pType, path);
    if (auto it = s.Cache.find(key); it != s.Cache.end()) return it->second;
    auto loader = s.Loaders.find(pType);
    if (loader == s.Loaders.end()) {
        Log::Errorf("Resources: no loader for the type asked for at '{}'", path);
        return nullptr;
    }
    if (!IsSafeRelative(path)) return nullptr;
    std::shared_ptr<Asset> asset = loader->second(path);
    // Missing resources are not remembered: content may appear later, and a miss is cheap.
    if (asset != nullptr) {
        asset->SetPath(path);
        s.Cache[key] = asset;
    }
    return asset;
}

std::optional<std::filesystem::path>
Resources::FindFile(std::string_view pPath, std::initializer_list<std::string_view> pExtensions) {
    if (!IsSafeRelative(pPath)) return std::nullopt;
    for (std::string_view ext : pExtensions) {
        // The extension is appended, not substituted: "Data/a.b" with ".json" looks for
        // "Data/a.b.json".
        std::filesystem::path file = State().Root / (std::string(pPath) + std::string(ext));
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    if (!in) return std::nullopt;
    if (DelFileRead) DelFileRead(pFile);
    std::ostringstream out;
    // An empty file sets failbit on out, yet str() still returns an empty string, so the caller
    // can tell it from a file that did not open.
    out << in.rdbuf();
    return out.str();
}

} // namespace rk
