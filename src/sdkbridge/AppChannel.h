#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Distribution channels; the SDK reports one by name.
enum class AppChannel : int32_t {
    None = 0,
    AppStore_GB = 1,
    AppStore_CN = 2,
    GooglePlay = 3,
    DY012 = 4,
    GW002 = 5,
    HY003 = 6,
    OP004 = 7,
    VO005 = 8,
    XM006 = 9,
    HW007 = 10,
    TX008 = 11,
    TP009 = 12,
    MM010 = 13,
    ZX011 = 14,
    KS012 = 15,
    PJ000 = 16,
    AndroidRoot = 10000
};

template <>
struct ZRBEnumInfo<AppChannel> {
    static constexpr std::array<std::pair<AppChannel, std::string_view>, 18> ENTRIES = {{
        {AppChannel::None, "None"},
        {AppChannel::AppStore_GB, "AppStore_GB"},
        {AppChannel::AppStore_CN, "AppStore_CN"},
        {AppChannel::GooglePlay, "GooglePlay"},
        {AppChannel::DY012, "DY012"},
        {AppChannel::GW002, "GW002"},
        {AppChannel::HY003, "HY003"},
        {AppChannel::OP004, "OP004"},
        {AppChannel::VO005, "VO005"},
        {AppChannel::XM006, "XM006"},
        {AppChannel::HW007, "HW007"},
        {AppChannel::TX008, "TX008"},
        {AppChannel::TP009, "TP009"},
        {AppChannel::MM010, "MM010"},
        {AppChannel::ZX011, "ZX011"},
        {AppChannel::KS012, "KS012"},
        {AppChannel::PJ000, "PJ000"},
        {AppChannel::AndroidRoot, "AndroidRoot"},
    }};
};

} // namespace Zorbel
