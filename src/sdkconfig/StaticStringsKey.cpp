/*
 * Resets the shared static configuration strings by walking a list of their addresses and clearing
 * each in place, so pointers to the fields, such as those held by the key table in ZRBLoadConfig,
 * stay valid.
 */
#include "sdkconfig/StaticStringsKey.h"

namespace Zorbel {

// The list is kept by hand: a field added to the class but not here would carry its old value past
// a reset.
void StaticStringsKey::ClearAll() {
    for (std::string* field : {&AppName,
                               &BundleId,
                               &UMENG_APPKEY,
                               &UMENG_CHANNELID,
                               &GA_gameKey,
                               &GA_secretKey,
                               &TENJIN_KEY,
                               &Admob_AppID,
                               &ZORBEL_SDK_APPID,
                               &ZORBEL_SDK_APPKEY,
                               &ZORBEL_SDK_INTERID,
                               &ZORBEL_SDK_REWARDID,
                               &ZORBEL_SDK_SPLASHID,
                               &ZORBEL_SDK_NATIVEID,
                               &ZORBEL_SDK_BANNERID,
                               &ZORBEL_SDK_NATIVEBANNERID,
                               &ZORBEL_SDK_NATIVESPLASHID,
                               &PlayerAge,
                               &GameTheme,
                               &PrivacyURL,
                               &AgreementURL,
                               &MoreGameURL})
        field->clear();
}

} // namespace Zorbel
