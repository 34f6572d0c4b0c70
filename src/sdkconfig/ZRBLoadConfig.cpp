/*
 * Copies configuration entries into the static fields of StaticStringsKey and logs what was
 * stored. The loading calls end in ParseAndroidConfig with a channel, which gets the entries from
 * ZRBLoadPropertiesConfig and passes them to ParseConfigsInner. There each key is lowered and
 * looked up in a fixed table that pairs key text with the address of a field. Fields are not
 * cleared first, so values from an earlier load remain where the new entries have no matching key.
 */
#include "sdkconfig/ZRBLoadConfig.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkconfig/ConfigKeys.h"
#include "sdkconfig/StaticStringsKey.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Zorbel {

namespace {

struct KnownKey {
    const char* Key;
    std::string* Field;
};

// Top to bottom: the first key that matches decides the field.
const std::array<KnownKey, 23>& KnownKeys() {
    // The array size has to follow the number of rows: too many rows do not compile, while too few
    // leave null pointers at the end that the lookup would compare against. There are 23 keys but
    // 22 fields, as two keys share ZORBEL_SDK_NATIVEID.
    static const std::array<KnownKey, 23> sKeys = {{
        {ConfigKeys::KEY_AppName, &StaticStringsKey::AppName},
        {ConfigKeys::KEY_BunldId, &StaticStringsKey::BundleId},
        {ConfigKeys::KEY_UMENG_APPKEY, &StaticStringsKey::UMENG_APPKEY},
        {ConfigKeys::KEY_UMENG_CHANNELID, &StaticStringsKey::UMENG_CHANNELID},
        {ConfigKeys::KEY_GA_gameKey, &StaticStringsKey::GA_gameKey},
        {ConfigKeys::KEY_GA_secretKey, &StaticStringsKey::GA_secretKey},
        {ConfigKeys::KEY_TENJIN_KEY, &StaticStringsKey::TENJIN_KEY},
        {ConfigKeys::KEY_Admob_AppID, &StaticStringsKey::Admob_AppID},
        {ConfigKeys::KEY_ZORBEL_SDK_APPID, &StaticStringsKey::ZORBEL_SDK_APPID},
        {ConfigKeys::KEY_ZORBEL_SDK_APPKEY, &StaticStringsKey::ZORBEL_SDK_APPKEY},
        {ConfigKeys::KEY_ZORBEL_SDK_INTERID, &StaticStringsKey::ZORBEL_SDK_INTERID},
        {ConfigKeys::KEY_ZORBEL_SDK_REWARDID, &StaticStringsKey::ZORBEL_SDK_REWARDID},
        {ConfigKeys::KEY_ZORBEL_SDK_SPLASHID, &StaticStringsKey::ZORBEL_SDK_SPLASHID},
        {ConfigKeys::KEY_ZORBEL_SDK_NATIVEID, &StaticStringsKey::ZORBEL_SDK_NATIVEID},
        {ConfigKeys::KEY_ZORBEL_SDK_RENDERNATIVEID, &StaticStringsKey::ZORBEL_SDK_NATIVEID},
        {ConfigKeys::KEY_ZORBEL_SDK_BANNERID, &StaticStringsKey::ZORBEL_SDK_BANNERID},
        {ConfigKeys::KEY_ZORBEL_SDK_NATIVEBANNERID, &StaticStringsKey::ZORBEL_SDK_NATIVEBANNERID},
        {ConfigKeys::KEY_ZORBEL_SDK_NATIVESPLASHID, &StaticStringsKey::ZORBEL_SDK_NATIVESPLASHID},
        {ConfigKeys::KEY_PlayerAge, &StaticStringsKey::PlayerAge},
        {ConfigKeys::KEY_GameTheme, &StaticStringsKey::GameTheme},
        {ConfigKeys::KEY_PrivacyURL, &StaticStringsKey::PrivacyURL},
        {ConfigKeys::KEY_AgreementURL, &StaticStringsKey::AgreementURL},
        {ConfigKeys::KEY_MoreGameURL, &StaticStringsKey::MoreGameURL},
    }};
    return sKeys;
}

std::string Lower(std::string_view pText) {
    std::string out(pText);
    // Only A to Z are changed, independent of the locale; bytes of multi-byte characters pass
    // through untouched.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

// Expects a key that is already lowered; "GA_Key" would not be recognised and its value would be
// dumped in full. A new confidential key has to be added to this list to be masked.
bool IsSecretKey(std::string_view pLowerKey) {
    static constexpr std::string_view SECRETS[] = {ConfigKeys::KEY_UMENG_APPKEY, ConfigKeys::KEY_GA_gameKey,
                                                   ConfigKeys::KEY_GA_secretKey, ConfigKeys::KEY_TENJIN_KEY,
                                                   ConfigKeys::KEY_ZORBEL_SDK_APPKEY};
    return std::find(std::begin(SECRETS), std::end(SECRETS), pLowerKey) != std::end(SECRETS);
}

} // namespace

std::string ZRBLoadConfig::DumpValue(const std::string& pLowerKey, const std::string& pValue) {
    if (!IsSecretKey(pLowerKey) || pValue.empty()) return pValue;
    // Two characters of a short value would give away too much of it.
    if (pValue.size() <= 4) return "***";
    // "abcdef" becomes "ab***", whereas "abcd", with four characters, has already become "***".
    return pValue.substr(0, 2) + "***";
}

void ZRBLoadConfig::LoadSDKConfig() {
    ParseAndroidConfig();
}

std::vector<PlayerPrefPair> ZRBLoadConfig::ParseAndroidConfig() {
    return ParseAndroidConfig(AppChannel::GW002);
}

std::vector<PlayerPrefPair> ZRBLoadConfig::ParseAndroidConfig(AppChannel pChannel) {
    std::vector<PlayerPrefPair> entries = ZRBLoadPropertiesConfig::GetZorbelConfig(pChannel);
    ParseConfigsInner(entries);
    return entries;
}

// Each call loads the configuration anew and so overwrites the static fields as well. The
// comparison here respects letter case: an entry written "Channel" fills its field but is not
// found by asking for "channel".
std::string ZRBLoadConfig::GetConfigByKey(const std::string& pKey, AppChannel pChannel) {
    for (const PlayerPrefPair& entry : ParseAndroidConfig(pChannel))
        if (entry.Key == pKey) return entry.Value;
    return {};
}

void ZRBLoadConfig::ParseConfigsInner(const std::vector<PlayerPrefPair>& pEntries) {
    ZRBDebugger::LogDebug("----------- config content begin-----------");
    for (const PlayerPrefPair& entry : pEntries) {
        const std::string lowerKey = Lower(entry.Key);
        for (const KnownKey& known : KnownKeys()) {
            // Entries with unknown keys fall through the whole table and are neither stored nor
            // dumped, though they remain in the list returned to the caller. For repeated keys,
            // the last entry wins, even with an empty value.
            if (lowerKey != known.Key) continue;
            *known.Field = entry.Value;
            ZRBDebugger::LogDebugf("{}   -   {}", entry.Key, DumpValue(lowerKey, entry.Value));
            break;
        }
    }
    ZRBDebugger::LogDebug("----------- config content end -----------");
}

} // namespace Zorbel
