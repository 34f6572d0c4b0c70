/*
 * Keeps the distribution channels in one list of names and numbers, from which both the enum and
 * its name information are built, so a new entry reaches both.
 */
#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

// clang-format off
#define ZRB_APP_CHANNEL_LIST(X) \
    X(None, 0)                  \
    X(AppStore_GB, 1)           \
    X(AppStore_CN, 2)           \
    X(GooglePlay, 3)            \
    X(DY012, 4)                 \
    X(GW002, 5)                 \
    X(HY003, 6)                 \
    X(OP004, 7)                 \
    X(VO005, 8)                 \
    X(XM006, 9)                 \
    X(HW007, 10)                \
    X(TX008, 11)                \
    X(TP009, 12)                \
    X(MM010, 13)                \
    X(ZX011, 14)                \
    X(KS012, 15)                \
    X(PJ000, 16)                \
    X(AndroidRoot, 10000)
// clang-format on
/// Distribution channels; the SDK reports one by name.
ZRB_ENUM_CLASS(AppChannel, ZRB_APP_CHANNEL_LIST);
// Channels are matched by name, so renaming an entry breaks its recognition. The numbers jump from
// 16 to 10000 and cannot serve as an index.
ZRB_ENUM_INFO(AppChannel, ZRB_APP_CHANNEL_LIST);

} // namespace Zorbel
