#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Tracking milestones; they reach the SDK as numbers.
enum class TrackingEventType : int32_t { GuildStart = 0, GuildEnd = 1, FirstOperateGame = 2, Max = 3 };

template <>
struct ZRBEnumInfo<TrackingEventType> {
    static constexpr std::array<std::pair<TrackingEventType, std::string_view>, 4> ENTRIES = {{
        {TrackingEventType::GuildStart, "GuildStart"},
        {TrackingEventType::GuildEnd, "GuildEnd"},
        {TrackingEventType::FirstOperateGame, "FirstOperateGame"},
        {TrackingEventType::Max, "Max"},
    }};
};

} // namespace Zorbel
