/*
 * One list feeds both macros, so a placement is added or renumbered in a single place.
 */
#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_NATIVE_POSITION_NAME_LIST(X) X(Native_Stage_Success, 0) X(Native_Stage_Fail, 1)
/// Native ad placements.
ZRB_ENUM_CLASS(ZRBNativePositionName, ZRB_NATIVE_POSITION_NAME_LIST);
ZRB_ENUM_INFO(ZRBNativePositionName, ZRB_NATIVE_POSITION_NAME_LIST);

} // namespace Zorbel
