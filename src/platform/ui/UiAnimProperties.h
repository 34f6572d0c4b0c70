#pragma once

namespace rk {

/// Makes the UI's animatable floats known to clips and tween players: RectTransform anchoredPosition
/// and sizeDelta (".x", ".y") and any Graphic's colour channels ("color.r" … "color.a"). Scale and the
/// active flag are the transform's and the object's, which the registry knows already.
void RegisterUiAnimProperties();

} // namespace rk
