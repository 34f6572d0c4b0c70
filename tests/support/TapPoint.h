#pragma once

// Where a player's finger reaches a control: tests that play through the screens tap there, so a
// control that is hidden or covered cannot be pressed by them either.

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>

namespace rk::test {

/// The screen point at the middle of pControl when a pointer there reaches it (it is shown and nothing
/// covers it); otherwise nothing, with the reason in pWhyNot when one is given.
inline std::optional<glm::vec2> TapPoint(rk::GameObject* pControl, std::string* pWhyNot = nullptr) {
    const rk::RectTransform* rect =
        pControl != nullptr ? pControl->GetComponent<rk::RectTransform>() : nullptr;
    if (rect == nullptr || !pControl->activeInHierarchy()) {
        if (pWhyNot != nullptr) *pWhyNot = "it is not shown";
        return std::nullopt;
    }
    rk::UISystem* ui = rk::UISystem::Get();
    ui->Rebuild();
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    const rk::Graphic* top = ui->RaycastTopmost(centre);
    for (const rk::Transform* t = top != nullptr ? top->transform() : nullptr; t != nullptr; t = t->parent())
        if (t->gameObject() == pControl) return centre;
    if (pWhyNot != nullptr)
        *pWhyNot = "it is covered by " + (top != nullptr ? top->name() : std::string("nothing"));
    return std::nullopt;
}

} // namespace rk::test
