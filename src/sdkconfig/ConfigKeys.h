/*
 * Gives the lookup table in ZRBLoadConfig the key text for each configuration entry it stores in
 * StaticStringsKey. The constants are compared with an entry's key after that key has been
 * lowered, so each literal here has to be entirely lower case; a capital letter in one would keep
 * it from ever matching.
 */
#pragma once

namespace Zorbel {

/// The keys of the SDK configuration file the bridge knows (matched without regard to letter case).
class ConfigKeys {
public:
    static constexpr const char* KEY_AppName = "app_name";
    static constexpr const char* KEY_BunldId = "package_name";
    static constexpr const char* KEY_UMENG_APPKEY = "um_app_key";
    static constexpr const char* KEY_UMENG_CHANNELID = "channel";
    static constexpr const char* KEY_GA_gameKey = "ga_key";
    static constexpr const char* KEY_GA_secretKey = "ga_secretkey";
    static constexpr const char* KEY_TENJIN_KEY = "tenjin_api_key";
    static constexpr const char* KEY_Admob_AppID = "admob_id";
    static constexpr const char* KEY_ZORBEL_SDK_APPID = "ad_appid";
    static constexpr const char* KEY_ZORBEL_SDK_APPKEY = "ad_appkey";
    static constexpr const char* KEY_ZORBEL_SDK_INTERID = "ad_interstital_id";
    static constexpr const char* KEY_ZORBEL_SDK_REWARDID = "ad_reward_id";
    static constexpr const char* KEY_ZORBEL_SDK_SPLASHID = "ad_splash_id";
    static constexpr const char* KEY_ZORBEL_SDK_NATIVEID = "ad_templete_natvie_id";
    // Shares its target field with KEY_ZORBEL_SDK_NATIVEID: the table maps both keys to
    // StaticStringsKey::ZORBEL_SDK_NATIVEID. When a configuration holds both, the entry that comes
    // later in the list overwrites the earlier one.
    static constexpr const char* KEY_ZORBEL_SDK_RENDERNATIVEID = "ad_render_native_id";
    static constexpr const char* KEY_ZORBEL_SDK_BANNERID = "ad_banner_id";
    static constexpr const char* KEY_ZORBEL_SDK_NATIVEBANNERID = "ad_native_banner_id";
    static constexpr const char* KEY_ZORBEL_SDK_NATIVESPLASHID = "ad_native_splash_id";
    static constexpr const char* KEY_PlayerAge = "zrk_age";
    static constexpr const char* KEY_GameTheme = "zrk_theme";
    static constexpr const char* KEY_PrivacyURL = "zrk_url_privacy";
    static constexpr const char* KEY_AgreementURL = "zrk_url_agreement";
    static constexpr const char* KEY_MoreGameURL = "zrk_url_moregame";
};

} // namespace Zorbel
