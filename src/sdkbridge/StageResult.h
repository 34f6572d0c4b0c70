#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

#define ZRB_STAGE_RESULT_LIST(X) X(StageSucc, 0) X(StageFail, 1) X(StageRetry, 2) X(StageBack, 3)
/// Outcome of a level report; reaches the SDK as a number.
ZRB_ENUM_CLASS(StageResult, ZRB_STAGE_RESULT_LIST);
ZRB_ENUM_INFO(StageResult, ZRB_STAGE_RESULT_LIST);

} // namespace Zorbel
