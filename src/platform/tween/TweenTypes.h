#pragma once

namespace rk {

/// Registers the tween module's content types: TweenPlayer and the Ease and LoopType enums.
void RegisterTweenTypes();

} // namespace rk
