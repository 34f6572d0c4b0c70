#pragma once

namespace rk {

/// Registers every UI component, enumeration and record with the content.
void RegisterUiTypes();

} // namespace rk
