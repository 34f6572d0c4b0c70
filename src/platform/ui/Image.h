#pragma once

#include "platform/assets/Asset.h"
#include "platform/ui/Graphic.h"

#include <memory>

namespace rk {

/// How an image covers its rectangle. Sliced keeps a bordered sprite's corners (nine-slice; without
/// borders it draws as Simple); Tiled draws as Simple.
enum class ImageType { Simple, Sliced, Tiled, Filled };
/// How a filled image grows with fillAmount.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// Draws a sprite (or a plain colour without one) over its rectangle.
class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    /// Content names this field "imageType" ("type" names the component).
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
    /// 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise when set.
    bool fillClockwise = true;
    /// Keeps the sprite's aspect ratio inside the rectangle.
    bool preserveAspect = false;
    /// Whether a sliced image draws its middle part.
    bool fillCenter = true;

    /// Share of the image shown by a filled type, 0..1.
    float fillAmount() const { return mFillAmount; }
    void SetFillAmount(float pAmount);
    /// Sizes the rectangle to the sprite's pixels (the anchors collapse onto anchorMin).
    void SetNativeSize();

    void Populate(DrawList& pList, const RectTransform::Layout& pLayout,
                  const UiMaterial& pMaterial) const override;

private:
    void PopulateSliced(DrawList& pList, const RectTransform::Layout& pLayout, glm::vec2 pMin, glm::vec2 pMax,
                        glm::vec2 pUvMin, glm::vec2 pUvMax, Color pColor) const;
    void PopulateRadial(DrawList& pList, const RectTransform::Layout& pLayout, glm::vec2 pMin, glm::vec2 pMax,
                        glm::vec2 pUvMin, glm::vec2 pUvMax, Color pColor) const;
    float mFillAmount = 1.f;
};

} // namespace rk
