#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Outcome of a level report; reaches the SDK as a number.
enum class StageResult : int32_t { StageSucc = 0, StageFail = 1, StageRetry = 2, StageBack = 3 };

template <>
struct ZRBEnumInfo<StageResult> {
    static constexpr std::array<std::pair<StageResult, std::string_view>, 4> ENTRIES = {{
        {StageResult::StageSucc, "StageSucc"},
        {StageResult::StageFail, "StageFail"},
        {StageResult::StageRetry, "StageRetry"},
        {StageResult::StageBack, "StageBack"},
    }};
};

} // namespace Zorbel
