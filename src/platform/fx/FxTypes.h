#pragma once

namespace rk {

/// Registers the effect components (particles, demolition kit, mesh explosion) for content.
void RegisterFxTypes();

} // namespace rk
