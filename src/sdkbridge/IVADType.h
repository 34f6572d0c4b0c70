#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Interstitial kinds; they reach the SDK as numbers.
enum class IVADType : int32_t {
    IV1 = 0,
    IV2 = 1,
    IV3 = 2,
    IV4 = 3,
    IV5 = 4,
    IV6 = 5,
    IV7 = 6,
    iv8 = 7,
    MAX = 8
};

template <>
struct ZRBEnumInfo<IVADType> {
    static constexpr std::array<std::pair<IVADType, std::string_view>, 9> ENTRIES = {{
        {IVADType::IV1, "IV1"},
        {IVADType::IV2, "IV2"},
        {IVADType::IV3, "IV3"},
        {IVADType::IV4, "IV4"},
        {IVADType::IV5, "IV5"},
        {IVADType::IV6, "IV6"},
        {IVADType::IV7, "IV7"},
        {IVADType::iv8, "iv8"},
        {IVADType::MAX, "MAX"},
    }};
};

} // namespace Zorbel
