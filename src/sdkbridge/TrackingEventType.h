#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_TRACKING_EVENT_TYPE_LIST(X) X(GuildStart, 0) X(GuildEnd, 1) X(FirstOperateGame, 2) X(Max, 3)
/// Tracking milestones; they reach the SDK as numbers.
ZRB_ENUM_CLASS(TrackingEventType, ZRB_TRACKING_EVENT_TYPE_LIST);
ZRB_ENUM_INFO(TrackingEventType, ZRB_TRACKING_EVENT_TYPE_LIST);

} // namespace Zorbel
