#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Codes of the SDK's common callback.
enum class CommonCallbackCode : int32_t {
    FirebaseOnlineParamGet_Succ = 990001,
    FirebaseOnlineParamGet_Failed = 990002
};

template <>
struct ZRBEnumInfo<CommonCallbackCode> {
    static constexpr std::array<std::pair<CommonCallbackCode, std::string_view>, 2> ENTRIES = {{
        {CommonCallbackCode::FirebaseOnlineParamGet_Succ, "FirebaseOnlineParamGet_Succ"},
        {CommonCallbackCode::FirebaseOnlineParamGet_Failed, "FirebaseOnlineParamGet_Failed"},
    }};
};

} // namespace Zorbel
