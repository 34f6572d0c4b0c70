#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Where the banner sits.
enum class ZRBBannerAlign : int32_t { BannerCenterBottomAlign = 34, BannerCenterTopAlign = 10 };

template <>
struct ZRBEnumInfo<ZRBBannerAlign> {
    static constexpr std::array<std::pair<ZRBBannerAlign, std::string_view>, 2> ENTRIES = {{
        {ZRBBannerAlign::BannerCenterBottomAlign, "BannerCenterBottomAlign"},
        {ZRBBannerAlign::BannerCenterTopAlign, "BannerCenterTopAlign"},
    }};
};

} // namespace Zorbel
