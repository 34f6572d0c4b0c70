/*
 * Builds the stencil states that clip a mask's descendants, and filters pointers by the mask's
 * rectangle. Each nesting depth owns one bit of the 8-bit stencil, which pWrite sets and pPop
 * clears.
 */
#include "platform/ui/Mask.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace rk {

void Mask::Awake() {
    RectTransform::Of(gameObject());
}

Graphic* Mask::graphic() const {
    return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
    const Graphic* g = graphic();
    return isActiveAndEnabled() && g != nullptr && g->isActiveAndEnabled();
}

bool Mask::GetMaskMaterials(const UiMaterial& pBase, UiMaterial& pWrite, UiMaterial& pPop) const {
    const Graphic* g = graphic();
    const int depth = g != nullptr ? g->StencilDepth() : 0;
    if (depth >= 8) {
        Log::Warningf("ui: the mask on '{}' is nested more than 8 deep; it does not clip", name());
        return false;
    }
    // At depth 2, bit is 4 and below is 3: the write pass requires the low bits to equal 3 and
    // stores 7, and the pop pass puts 3 back.
    const uint8_t bit = static_cast<uint8_t>(1u << depth);
    const uint8_t below = static_cast<uint8_t>(bit - 1u);
    pWrite = pBase;
    pPop = pBase;
    pPop.ColorMask = COLOR_WRITE_NONE;
    pWrite.ColorMask = showMaskGraphic ? COLOR_WRITE_ALL : COLOR_WRITE_NONE;
    if (depth == 0) {
        // The outermost mask has no outer bits to test, so it writes 1 unconditionally and its pop
        // zeroes the value.
        pWrite.Stencil = {true, 1, 0xFF, 0xFF, StencilCompare::Always, StencilOp::Replace};
        pPop.Stencil = {true, 1, 0xFF, 0xFF, StencilCompare::Always, StencilOp::Zero};
    } else {
        // Inside an outer mask the bit is only set where every outer bit is already set.
        pWrite.Stencil = {true,
                          static_cast<uint8_t>(bit | below),
                          below,
                          static_cast<uint8_t>(bit | below),
                          StencilCompare::Equal,
                          StencilOp::Replace};
        pPop.Stencil = {
            true, below, below, static_cast<uint8_t>(bit | below), StencilCompare::Equal, StencilOp::Replace};
    }
    return true;
}

bool Mask::IsRaycastLocationValid(glm::vec2 pScreenPoint) const {
    // A disabled mask lets pointers through. The test uses the rectangle alone, whatever shape the
    // graphic draws.
    if (!isActiveAndEnabled()) return true;
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt == nullptr || rt->ContainsScreenPoint(pScreenPoint);
}

} // namespace rk
