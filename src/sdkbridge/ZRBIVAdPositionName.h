#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_IVAD_POSITION_NAME_LIST(X) X(stage_end, 0)
/// Interstitial placements; they reach the SDK by name.
ZRB_ENUM_CLASS(ZRBIVAdPositionName, ZRB_IVAD_POSITION_NAME_LIST);
ZRB_ENUM_INFO(ZRBIVAdPositionName, ZRB_IVAD_POSITION_NAME_LIST);

} // namespace Zorbel
