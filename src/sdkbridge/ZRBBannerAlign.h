#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_BANNER_ALIGN_LIST(X) X(BannerCenterBottomAlign, 34) X(BannerCenterTopAlign, 10)
/// Where the banner sits.
ZRB_ENUM_CLASS(ZRBBannerAlign, ZRB_BANNER_ALIGN_LIST);
ZRB_ENUM_INFO(ZRBBannerAlign, ZRB_BANNER_ALIGN_LIST);

} // namespace Zorbel
