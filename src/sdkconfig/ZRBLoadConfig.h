#pragma once

#include "sdkbridge/AppChannel.h"
#include "sdkconfig/PlayerPrefPair.h"

#include <string>
#include <vector>

namespace Zorbel {

/// Loads the SDK configuration of a channel into StaticStringsKey and writes a dump of what it stored.
class ZRBLoadConfig {
public:
    /// Names used by the property-list path of the other mobile platform.
    static constexpr const char* zorbelconfigFile = "zrb_config";
    static constexpr const char* zorbelconfigPathCN = "CN";
    static constexpr const char* zorbelconfigPathGB = "GB";

    /// Loads the configuration of the default channel.
    static void LoadSDKConfig();
    /// Loads the configuration of the default channel, GW002; returns the entries.
    static std::vector<PlayerPrefPair> ParseAndroidConfig();
    /// Loads the configuration of pChannel's region; returns the entries.
    static std::vector<PlayerPrefPair> ParseAndroidConfig(AppChannel pChannel);
    /// Loads the region file again (dump and fields included), then answers the value of the first entry
    /// whose key equals pKey exactly; empty when there is none.
    static std::string GetConfigByKey(const std::string& pKey, AppChannel pChannel);
    /// Stores the value of every entry with a known key (letter case ignored; first match in table
    /// order) in its StaticStringsKey field and writes the dump. Secrets appear masked in the dump.
    static void ParseConfigsInner(const std::vector<PlayerPrefPair>& pEntries);

    /// How a value appears in the dump: keys, app keys and secrets show their first two characters and
    /// "***" (short ones "***" alone), every other value in full.
    static std::string DumpValue(const std::string& pLowerKey, const std::string& pValue);
};

} // namespace Zorbel
