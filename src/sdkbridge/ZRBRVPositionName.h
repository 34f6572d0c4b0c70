#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Reward ad placements; they reach the SDK by name.
enum class ZRBRVPositionName : int32_t { get_new_shoes = 0, speed_faster = 1, failure_reborn = 2 };

template <>
struct ZRBEnumInfo<ZRBRVPositionName> {
    static constexpr std::array<std::pair<ZRBRVPositionName, std::string_view>, 3> ENTRIES = {{
        {ZRBRVPositionName::get_new_shoes, "get_new_shoes"},
        {ZRBRVPositionName::speed_faster, "speed_faster"},
        {ZRBRVPositionName::failure_reborn, "failure_reborn"},
    }};
};

} // namespace Zorbel
