#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// The codes of an interstitial show failure.
enum class AdShowFailCodeType : int32_t { AdShowFailReal = 57, AdIsNotReady = 58, AdIsReadyCannotShow = 59 };

template <>
struct ZRBEnumInfo<AdShowFailCodeType> {
    static constexpr std::array<std::pair<AdShowFailCodeType, std::string_view>, 3> ENTRIES = {{
        {AdShowFailCodeType::AdShowFailReal, "AdShowFailReal"},
        {AdShowFailCodeType::AdIsNotReady, "AdIsNotReady"},
        {AdShowFailCodeType::AdIsReadyCannotShow, "AdIsReadyCannotShow"},
    }};
};

} // namespace Zorbel
