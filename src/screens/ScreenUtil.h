#pragma once

// Small helpers the panels share.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <optional>
#include <string_view>

namespace screens {

/// Shows or hides an optional scene object (a missing one is left alone).
inline void SetShown(const rk::Ref<rk::GameObject>& pObject, bool pShow) {
    if (rk::GameObject* go = pObject.Get()) go->SetActive(pShow);
}

/// The 32-bit decimal integer that pText holds (surrounding white space allowed), or nothing.
std::optional<int> ParseDecimal(std::string_view pText);

} // namespace screens
