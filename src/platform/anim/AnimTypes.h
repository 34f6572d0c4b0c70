#pragma once

namespace rk {

/// Registers the animation module's content: the Animator component, its update-mode enum, and the
/// loaders of controllers ("Animators/…") and clips ("Animations/…") as JSON files.
void RegisterAnimTypes();

} // namespace rk
