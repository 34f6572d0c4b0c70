#pragma once

#include "platform/assets/Asset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace rk {

/// Loads packaged resources by path without extension ("Prefabs/Player", "GameConfig") from the
/// content folder. Loaded assets are kept, so a path loads once per type.
class Resources {
public:
    /// Makes an asset of one type from a resource path; null (after logging why) when it cannot.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& pPath)>;

    /// The content folder every path is relative to.
    static void SetContentRoot(std::filesystem::path pRoot);
    static const std::filesystem::path& ContentRoot();

    /// The asset of type T at pPath, or null when there is none.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view pPath) {
        return std::dynamic_pointer_cast<T>(LoadByType(typeid(T), pPath));
    }
    static std::shared_ptr<Asset> LoadByType(std::type_index pType, std::string_view pPath);

    /// Teaches Resources a new asset type (audio clips, physics materials, configuration assets).
    static void RegisterLoader(std::type_index pType, Loader pLoader);
    template <class T>
    static void RegisterLoader(Loader pLoader) {
        RegisterLoader(typeid(T), std::move(pLoader));
    }
    /// Forgets every loaded asset (tests; a designer reloading content).
    static void ClearCache();
    /// Runs pOnClear whenever the cache is cleared (caches of compiled content built on top of it).
    static void AddCacheListener(std::function<void()> pOnClear);

    /// The file of a resource path with the first extension that exists, or nothing. Paths that are
    /// absolute or climb out of the content folder find nothing.
    static std::optional<std::filesystem::path> FindFile(std::string_view pPath,
                                                         std::initializer_list<std::string_view> pExtensions);
    /// The whole file as text, or nothing.
    static std::optional<std::string> ReadFile(const std::filesystem::path& pFile);
    /// Told of every file ReadFile or the image loader reads (for a benchmark or tool that wants to know
    /// what a load touched).
    static inline std::function<void(const std::filesystem::path&)> DelFileRead;
};

} // namespace rk
