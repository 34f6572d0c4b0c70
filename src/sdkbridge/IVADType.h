#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

// clang-format off
#define ZRB_IVAD_TYPE_LIST(X) \
    X(IV1, 0)                 \
    X(IV2, 1)                 \
    X(IV3, 2)                 \
    X(IV4, 3)                 \
    X(IV5, 4)                 \
    X(IV6, 5)                 \
    X(IV7, 6)                 \
    X(iv8, 7)                 \
    X(MAX, 8)
// clang-format on
/// Interstitial kinds; they reach the SDK as numbers.
ZRB_ENUM_CLASS(IVADType, ZRB_IVAD_TYPE_LIST);
ZRB_ENUM_INFO(IVADType, ZRB_IVAD_TYPE_LIST);

} // namespace Zorbel
