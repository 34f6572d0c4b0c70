#pragma once

#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace rk {

/// An axis-aligned rectangle: position of its lower-left corner and its size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive on every edge.
    bool Contains(glm::vec2 pPoint) const {
        return pPoint.x >= x && pPoint.y >= y && pPoint.x <= x + width && pPoint.y <= y + height;
    }
};

/// The rectangle of a UI element relative to its parent's: anchors (fractions of the parent), pivot
/// (fraction of itself), the pivot's offset from the anchors' reference point, and the size beyond the
/// anchors' span. World space of the UI is screen pixels, origin lower-left, y up. The game object's
/// Transform supplies rotation and scale; its position is written by the layout (move UI through this).
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin() const { return mAnchorMin; }
    void SetAnchorMin(const glm::vec2& pValue) { mAnchorMin = pValue; }
    glm::vec2 anchorMax() const { return mAnchorMax; }
    void SetAnchorMax(const glm::vec2& pValue) { mAnchorMax = pValue; }
    glm::vec2 pivot() const { return mPivot; }
    void SetPivot(const glm::vec2& pValue) { mPivot = pValue; }
    /// The pivot's offset from the point the anchors give for it.
    glm::vec2 anchoredPosition() const { return mAnchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& pValue) { mAnchoredPosition = pValue; }
    /// Size minus the span between the anchors.
    glm::vec2 sizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(const glm::vec2& pValue) { mSizeDelta = pValue; }
    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const;
    void SetOffsetMin(const glm::vec2& pValue);
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const;
    void SetOffsetMax(const glm::vec2& pValue);
    /// Makes the size along one axis pSize, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis pAxis, float pSize);

    /// The rectangle in its own space (the pivot is the origin).
    UiRect rect() const;
    /// Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 (&pCorners)[4]) const;
    /// Own space to screen pixels.
    glm::mat4 LocalToWorld() const;
    /// A screen point in own space.
    glm::vec2 ScreenToLocal(glm::vec2 pScreen) const;
    /// True when the screen point lies in the rectangle.
    bool ContainsScreenPoint(glm::vec2 pScreen) const;

    /// The parent object's RectTransform, or null.
    RectTransform* parentRect() const;
    /// Moves under another rectangle; with pWorldPositionStays the pivot keeps its place on screen
    /// (anchors and size delta are kept; rotation and scale follow the Transform's rule).
    void SetParent(RectTransform* pParent, bool pWorldPositionStays = true);

    /// The RectTransform of an object, added when missing.
    static RectTransform* Of(GameObject* pObject);

    /// Resolved geometry: own rectangle (lower-left, size) and own space to screen pixels.
    struct Layout {
        glm::vec2 Min{0.f};
        glm::vec2 Size{0.f};
        glm::mat4 ToWorld{1.f};
        /// Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
        void WorldCorners(glm::vec3 (&pCorners)[4]) const;
    };
    /// Resolves this rectangle from the root down.
    Layout ComputeLayout() const;
    /// Resolves this rectangle from its parent's resolved layout.
    Layout ChildLayout(const Layout& pParent) const;
    /// Writes the resolved pivot position into the Transform (the layout pass does this).
    void WriteTransform(const Layout& pParent);

private:
    /// The pivot's position in the parent's space.
    glm::vec2 PivotInParent(const Layout& pParent) const;
    /// True for a screen-space root canvas, whose rectangle is the screen.
    bool IsScreenRoot() const;
    Layout ScreenRootLayout() const;

    glm::vec2 mAnchorMin{0.5f};
    glm::vec2 mAnchorMax{0.5f};
    glm::vec2 mPivot{0.5f};
    glm::vec2 mAnchoredPosition{0.f};
    glm::vec2 mSizeDelta{100.f};
};

} // namespace rk
