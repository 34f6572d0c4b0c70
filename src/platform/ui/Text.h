#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace rk {

/// Draws a UTF-8 string; the renderer shapes it with the named font.
class Text : public Graphic {
public:
    /// Glyph size in canvas units.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Font name; empty is the default UI font (Latin and CJK).
    std::string font;
    float lineSpacing = 1.f;
    /// Draws at the largest size in [resizeTextMinSize, resizeTextMaxSize] whose wrapped text fits the
    /// rectangle, in place of fontSize.
    bool resizeTextForBestFit = false;
    /// Best-fit bounds in canvas units.
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    const std::string& text() const { return mText; }
    void SetText(std::string pText) { mText = std::move(pText); }

    void Populate(DrawList& pList, const RectTransform::Layout& pLayout,
                  const UiMaterial& pMaterial) const override;

private:
    std::string mText;
};

} // namespace rk
