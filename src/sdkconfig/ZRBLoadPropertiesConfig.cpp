/*
 * Turns a channel into a region folder, builds the relative path of that region's configuration
 * file and reads its entries into a list. Paths are checked twice: the region name before the path
 * is built, and the finished relative path before the file is loaded. A refused path, a failed
 * load and an empty file all come back as an empty list, so callers can tell them apart only by
 * the log.
 */
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include "platform/assets/Resources.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkconfig/ZRBProperties.h"

#include <fmt/format.h>

namespace Zorbel {

namespace {

// An empty string means no override, so passing an empty path to SetApplicationDataPath brings
// back the content root.
std::string& DataPathOverride() {
    static std::string sPath;
    return sPath;
}

// True when pPath is "Configs/" followed by plain names separated by "/": nothing absolute, no
// backslash, no empty, "." or ".." segment, no control character.
bool StaysInConfigs(std::string_view pPath) {
    const std::string_view prefix = ZRBLoadPropertiesConfig::zorbelconfigConfigPath;
    if (pPath.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = pPath.substr(prefix.size());
    if (rest.empty()) return false;
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // An empty segment also covers a trailing slash: "Configs/CN/" is refused,
        // "Configs/CN/a.txt" passes.
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (unsigned char c : segment)
            if (c < 0x20 || c == 0x7f || c == '\\') return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

} // namespace

void ZRBLoadPropertiesConfig::SetApplicationDataPath(std::string pPath) {
    DataPathOverride() = std::move(pPath);
}

std::string ZRBLoadPropertiesConfig::ApplicationDataPath() {
    if (!DataPathOverride().empty()) return DataPathOverride();
    return rk::Resources::ContentRoot().string();
}

std::string ZRBLoadPropertiesConfig::resourcePath() {
    return ApplicationDataPath() + "/";
}

std::string ZRBLoadPropertiesConfig::ConfigPathForRegion(std::string_view pRegion) {
    // Stricter than the segment check in StaysInConfigs: ".." is refused anywhere in the name, so
    // "a..b" is no usable region either.
    bool usable = !pRegion.empty() && pRegion != "." && pRegion.find("..") == std::string_view::npos;
    for (unsigned char c : pRegion)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) usable = false;
    if (!usable) {
        ZRBDebugger::LogErrorf(
            "SDK configuration : the region name '{}' is not a plain folder name; no file is read", pRegion);
        return {};
    }
    return fmt::format("{}{}/{}{}", zorbelconfigConfigPath, pRegion, zorbelConfigFileName, extraStr);
}

std::vector<PlayerPrefPair> ZRBLoadPropertiesConfig::GetZorbelConfig(AppChannel pChannel) {
    // Every channel other than GooglePlay reads the CN folder.
    const std::string_view region =
        pChannel == AppChannel::GooglePlay ? zorbelconfigPathGB : zorbelconfigPathCN;
    // The region constants carry their trailing "/"; the guarded builder takes the bare folder name.
    const std::string path = ConfigPathForRegion(region.substr(0, region.size() - 1));
    // An empty path means the region name was refused and already logged.
    if (path.empty()) return {};
    return GetAllFromProperties(path);
}

std::vector<PlayerPrefPair> ZRBLoadPropertiesConfig::GetAllFromProperties(const std::string& pConfigPath) {
    const std::string fullPath = resourcePath() + pConfigPath;
    ZRBDebugger::LogDebugf("GetAllFromProperties path : {} , _configPath : {}", fullPath, pConfigPath);
    // The check is on the relative path, because the full one starts with the data path and could
    // never begin with the configuration folder's prefix.
    if (!StaysInConfigs(pConfigPath)) {
        ZRBDebugger::LogErrorf("SDK configuration : the path '{}' leaves the {} folder; not read",
                               pConfigPath, zorbelconfigConfigPath);
        return {};
    }
    const std::optional<ZRBProperties::Table> table = ZRBProperties::Load(fullPath);
    if (!table || table->empty()) {
        ZRBDebugger::LogDebugf("Config is null, path : {}", fullPath);
        return {};
    }
    std::vector<PlayerPrefPair> entries;
    entries.reserve(table->size());
    // Entries keep the iteration order of the table, which decides the winner when two of them
    // fill the same field.
    for (const auto& [key, value] : *table)
        entries.push_back(PlayerPrefPair{key, value});
    return entries;
}

} // namespace Zorbel
