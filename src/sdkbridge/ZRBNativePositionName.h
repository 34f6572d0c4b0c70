#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Native ad placements.
enum class ZRBNativePositionName : int32_t { Native_Stage_Success = 0, Native_Stage_Fail = 1 };

template <>
struct ZRBEnumInfo<ZRBNativePositionName> {
    static constexpr std::array<std::pair<ZRBNativePositionName, std::string_view>, 2> ENTRIES = {{
        {ZRBNativePositionName::Native_Stage_Success, "Native_Stage_Success"},
        {ZRBNativePositionName::Native_Stage_Fail, "Native_Stage_Fail"},
    }};
};

} // namespace Zorbel
