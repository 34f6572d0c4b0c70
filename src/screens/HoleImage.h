#pragma once

#include "platform/ui/Image.h"

/// An overlay image beneath a Hole: drawn everywhere except where the enclosing mask's graphic was drawn.
class HoleImage : public rk::Image {
public:
    /// The masked-image rule with the comparison inverted (not-equal instead of equal).
    rk::UiMaterial GetModifiedMaterial(const rk::UiMaterial& pBase) const override;
};
