/*
 * Builds an enum and its name information from one list of codes.
 */
#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

// AndroidZRBCommonCalllback casts the SDK's number straight to this enum, so the values must equal
// those the SDK sends.
#define ZRB_COMMON_CALLBACK_CODE_LIST(X)                                                                     \
    X(FirebaseOnlineParamGet_Succ, 990001) X(FirebaseOnlineParamGet_Failed, 990002)
/// Codes of the SDK's common callback.
ZRB_ENUM_CLASS(CommonCallbackCode, ZRB_COMMON_CALLBACK_CODE_LIST);
ZRB_ENUM_INFO(CommonCallbackCode, ZRB_COMMON_CALLBACK_CODE_LIST);

} // namespace Zorbel
