#pragma once

#include "platform/core/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerEvents.h"

namespace rk {

class Graphic;

/// Clips its descendants to its object's graphic through the stencil buffer; the graphic itself is
/// drawn or only written to the stencil. Pointers outside its rectangle miss its descendants.
class Mask : public Behaviour, public ICanvasRaycastFilter {
public:
    /// Whether the mask's own graphic is visible.
    bool showMaskGraphic = true;

    /// The graphic on the same object, or null (a mask without one clips nothing).
    Graphic* graphic() const;
    /// Active, enabled and with a graphic.
    bool MaskEnabled() const;
    /// The stencil materials for the mask's graphic: pWrite draws it into the stencil, pPop clears it
    /// again after the descendants. False (both untouched) when the nesting is too deep for 8 bits.
    bool GetMaskMaterials(const UiMaterial& pBase, UiMaterial& pWrite, UiMaterial& pPop) const;

    /// Outside the rectangle is invalid while the mask is enabled; subclasses may filter differently.
    bool IsRaycastLocationValid(glm::vec2 pScreenPoint) const override;

protected:
    void Awake() override;
};

} // namespace rk
