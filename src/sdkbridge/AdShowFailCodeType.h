#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_AD_SHOW_FAIL_CODE_TYPE_LIST(X)                                                                   \
    X(AdShowFailReal, 57) X(AdIsNotReady, 58) X(AdIsReadyCannotShow, 59)
/// The codes of an interstitial show failure.
ZRB_ENUM_CLASS(AdShowFailCodeType, ZRB_AD_SHOW_FAIL_CODE_TYPE_LIST);
ZRB_ENUM_INFO(AdShowFailCodeType, ZRB_AD_SHOW_FAIL_CODE_TYPE_LIST);

} // namespace Zorbel
