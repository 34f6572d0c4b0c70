#pragma once

#include "sdkbridge/AppChannel.h"
#include "sdkconfig/PlayerPrefPair.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zorbel {

/// Finds and reads the SDK configuration file of a region: the application data path, "Configs/", the
/// region folder and "zrb_config.properties".
class ZRBLoadPropertiesConfig {
public:
    static constexpr const char* zorbelconfigConfigPath = "Configs/";
    static constexpr const char* zorbelconfigPathCN = "CN/";
    static constexpr const char* zorbelconfigPathGB = "GB/";
    static constexpr const char* zorbelConfigFileName = "zrb_config";
    static constexpr const char* extraStr = ".properties";

    /// The application data path followed by "/" (on desktop the content folder).
    static std::string resourcePath();
    /// Replaces the application data path (empty: back to the content folder).
    static void SetApplicationDataPath(std::string pPath);
    /// The application data path without the trailing "/".
    static std::string ApplicationDataPath();

    /// The entries of the region file of pChannel: "GB/" for GooglePlay, "CN/" for every other channel.
    static std::vector<PlayerPrefPair> GetZorbelConfig(AppChannel pChannel);
    /// "Configs/<region>/zrb_config.properties"; empty (after an error line) for a region name that is
    /// empty or holds a path separator, "..", or a control character, so no path built from it can leave
    /// "Configs/".
    static std::string ConfigPathForRegion(std::string_view pRegion);
    /// The entries of the properties file at resourcePath() + pConfigPath, in the table's order; empty
    /// when the file is missing, unreadable or empty, and (after an error line) when pConfigPath does not
    /// stay inside "Configs/".
    static std::vector<PlayerPrefPair> GetAllFromProperties(const std::string& pConfigPath);
};

} // namespace Zorbel
