#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_RV_POSITION_NAME_LIST(X) X(get_new_shoes, 0) X(speed_faster, 1) X(failure_reborn, 2)
/// Reward ad placements; they reach the SDK by name.
ZRB_ENUM_CLASS(ZRBRVPositionName, ZRB_RV_POSITION_NAME_LIST);
ZRB_ENUM_INFO(ZRBRVPositionName, ZRB_RV_POSITION_NAME_LIST);

} // namespace Zorbel
