#pragma once

#include <string>

namespace Zorbel {

/// The identifiers read from the SDK configuration file, empty until a load meets their key; a later
/// load overwrites only the fields whose keys it meets. Main thread only.
class StaticStringsKey {
public:
    static inline std::string AppName;
    static inline std::string BundleId;
    static inline std::string UMENG_APPKEY;
    static inline std::string UMENG_CHANNELID;
    static inline std::string GA_gameKey;
    static inline std::string GA_secretKey;
    static inline std::string TENJIN_KEY;
    static inline std::string Admob_AppID;
    static inline std::string ZORBEL_SDK_APPID;
    static inline std::string ZORBEL_SDK_APPKEY;
    static inline std::string ZORBEL_SDK_INTERID;
    static inline std::string ZORBEL_SDK_REWARDID;
    static inline std::string ZORBEL_SDK_SPLASHID;
    static inline std::string ZORBEL_SDK_NATIVEID;
    static inline std::string ZORBEL_SDK_BANNERID;
    static inline std::string ZORBEL_SDK_NATIVEBANNERID;
    static inline std::string ZORBEL_SDK_NATIVESPLASHID;
    static inline std::string PlayerAge;
    static inline std::string GameTheme;
    static inline std::string PrivacyURL;
    static inline std::string AgreementURL;
    static inline std::string MoreGameURL;

    /// Empties every field (a fresh process; tests).
    static void ClearAll();
};

} // namespace Zorbel
