#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Interstitial placements; they reach the SDK by name.
enum class ZRBIVAdPositionName : int32_t { stage_end = 0 };

template <>
struct ZRBEnumInfo<ZRBIVAdPositionName> {
    static constexpr std::array<std::pair<ZRBIVAdPositionName, std::string_view>, 1> ENTRIES = {{
        {ZRBIVAdPositionName::stage_end, "stage_end"},
    }};
};

} // namespace Zorbel
