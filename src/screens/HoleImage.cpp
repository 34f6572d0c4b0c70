/*
 * Turns the base material into one that draws only where the stencil differs from the enclosing
 * masks' bits.
 */
#include "screens/HoleImage.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Mask.h"

rk::UiMaterial HoleImage::GetModifiedMaterial(const rk::UiMaterial& pBase) const {
    const int depth = maskable ? StencilDepth() : 0;
    const rk::Mask* own = GetComponent<rk::Mask>();
    if (depth < 1 || depth >= 8 || (own != nullptr && own->MaskEnabled())) return pBase;
    // Sets the lowest depth bits: depth 2 gives (1 << 2) - 1 = 3.
    const uint8_t bits = static_cast<uint8_t>((1u << depth) - 1u);
    rk::UiMaterial variant = pBase;
    variant.Stencil = {true, bits, bits, 0, rk::StencilCompare::NotEqual, rk::StencilOp::Keep};
    variant.ColorMask = rk::COLOR_WRITE_ALL;
    return variant;
}
