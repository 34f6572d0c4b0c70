/*
 * Derives rectangles from anchors, pivot, anchored position and size delta. ComputeLayout climbs
 * the parents to a screen root, or to a rectangle without a parent rectangle, and works out each
 * level from the one above on the way back. It runs afresh for every query, so changes show at
 * once and the cost grows with depth. In a Layout the local origin is the pivot, hence Min is
 * minus the pivot times Size.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rk {

glm::vec2 RectTransform::offsetMin() const {
    // Offset of the low corner from the low anchor corner. Position 10, size delta 100 and pivot
    // 0.5 give -40 here and 60 for offsetMax.
    return mAnchoredPosition - mSizeDelta * mPivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return mAnchoredPosition + mSizeDelta * (glm::vec2(1.f) - mPivot);
}

void RectTransform::SetOffsetMin(const glm::vec2& pValue) {
    const glm::vec2 offset = pValue - offsetMin();
    mSizeDelta -= offset;
    // Moving the position by the rest of the pivot share holds the opposite corner still. From
    // offsets -40 and 60 with pivot 0.5, setting -60 gives size delta 120 and position 0, and
    // offsetMax remains 60.
    mAnchoredPosition += offset * (glm::vec2(1.f) - mPivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& pValue) {
    const glm::vec2 offset = pValue - offsetMax();
    mSizeDelta += offset;
    // The mirror case: shifting by the pivot's share leaves offsetMin unchanged.
    mAnchoredPosition += offset * mPivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis pAxis, float pSize) {
    const int i = static_cast<int>(pAxis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? parent->ComputeLayout().Size[i] : 0.f;
    // Solves ChildLayout's size formula for the delta. Under a 400-wide parent, anchors 0.25 and
    // 0.75 already supply 200, so a requested 300 stores 100.
    mSizeDelta[i] = pSize - parentSize * (mAnchorMax[i] - mAnchorMin[i]);
}

RectTransform* RectTransform::parentRect() const {
    // Only the direct parent counts; an object without a RectTransform in between ends the chain.
    GameObject* parent = gameObject()->parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsScreenRoot() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas != nullptr && canvas->renderMode != RenderMode::WorldSpace && canvas->isRootCanvas();
}

RectTransform::Layout RectTransform::ScreenRootLayout() const {
    // The canvas is used unchecked, so callers must have tested IsScreenRoot first.
    const float scale = GetComponent<Canvas>()->scaleFactor();
    const glm::vec2 screen(UISystem::ScreenSize());
    Layout layout;
    // A 1920 by 1080 screen at scale 2 is 960 by 540 canvas units. With pivot 0.5, Min is (-480,
    // -270) and the origin pixel (960, 540), so the low corner lands on pixel (0, 0).
    layout.Size = screen / scale;
    layout.Min = -mPivot * layout.Size;
    // The pivot sits where its fraction of the screen is.
    const glm::vec2 origin = screen * mPivot;
    layout.ToWorld =
        glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(origin, 0.f)), glm::vec3(scale, scale, 1.f));
    return layout;
}

glm::vec2 RectTransform::PivotInParent(const Layout& pParent) const {
    const glm::vec2 anchorLow = pParent.Min + pParent.Size * mAnchorMin;
    const glm::vec2 anchorHigh = pParent.Min + pParent.Size * mAnchorMax;
    // When the anchors are apart, the pivot also picks the reference point between them, to which
    // the anchored position is added.
    return anchorLow + (anchorHigh - anchorLow) * mPivot + mAnchoredPosition;
}

RectTransform::Layout RectTransform::ChildLayout(const Layout& pParent) const {
    Layout layout;
    layout.Size = pParent.Size * (mAnchorMax - mAnchorMin) + mSizeDelta;
    layout.Min = -mPivot * layout.Size;
    const Transform* t = transform();
    // x and y come from the anchors; of the Transform's position only z is used.
    const glm::vec3 position(PivotInParent(pParent), t->localPosition().z);
    // Scale applies first, then rotation, both about the pivot because it is the local origin,
    // then the move into the parent.
    layout.ToWorld = glm::translate(pParent.ToWorld, position) * glm::mat4_cast(t->localRotation()) *
                     glm::scale(glm::mat4(1.f), t->localScale());
    return layout;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    if (IsScreenRoot()) return ScreenRootLayout();
    if (const RectTransform* parent = parentRect()) return ChildLayout(parent->ComputeLayout());
    // A rectangle outside any UI tree (a world-space canvas) sits where its Transform is.
    Layout layout;
    layout.Size = mSizeDelta;
    layout.Min = -mPivot * layout.Size;
    layout.ToWorld = transform()->localToWorldMatrix();
    return layout;
}

void RectTransform::WriteTransform(const Layout& pParent) {
    Transform* t = transform();
    const glm::vec3 current = t->localPosition();
    const glm::vec2 pivot = PivotInParent(pParent);
    // Writes only on a real difference and leaves z as it was.
    if (current.x != pivot.x || current.y != pivot.y) t->SetLocalPosition(glm::vec3(pivot, current.z));
}

UiRect RectTransform::rect() const {
    const Layout layout = ComputeLayout();
    return {layout.Min.x, layout.Min.y, layout.Size.x, layout.Size.y};
}

glm::mat4 RectTransform::LocalToWorld() const {
    return ComputeLayout().ToWorld;
}

void RectTransform::Layout::WorldCorners(glm::vec3 (&pCorners)[4]) const {
    const glm::vec2 lo = Min;
    const glm::vec2 hi = Min + Size;
    // Corners run from low-left to high-left, high-right and low-right.
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i)
        pCorners[i] = glm::vec3(ToWorld * glm::vec4(local[i], 0.f, 1.f));
}

void RectTransform::GetWorldCorners(glm::vec3 (&pCorners)[4]) const {
    ComputeLayout().WorldCorners(pCorners);
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 pScreen) const {
    // Under a screen root, world units are pixels, so the screen point goes in as a world point at
    // z 0.
    const glm::mat4 inverse = glm::inverse(LocalToWorld());
    return glm::vec2(inverse * glm::vec4(pScreen, 0.f, 1.f));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 pScreen) const {
    const Layout layout = ComputeLayout();
    const glm::vec2 local(glm::inverse(layout.ToWorld) * glm::vec4(pScreen, 0.f, 1.f));
    return UiRect{layout.Min.x, layout.Min.y, layout.Size.x, layout.Size.y}.Contains(local);
}

void RectTransform::SetParent(RectTransform* pParent, bool pWorldPositionStays) {
    Transform* t = transform();
    Transform* target = pParent != nullptr ? pParent->transform() : nullptr;
    if (!pWorldPositionStays) {
        t->SetParent(target, false);
        return;
    }
    // The pivot's world position has to be read before the parent changes, because LocalToWorld
    // depends on the parent chain.
    const glm::vec3 pivotWorld(LocalToWorld() * glm::vec4(0.f, 0.f, 0.f, 1.f));
    // Rotation and scale do not depend on positions, so the Transform's own rule keeps them right.
    t->SetParent(target, true);
    if (pParent == nullptr) return;
    const Layout parent = pParent->ComputeLayout();
    const glm::vec2 inParent(glm::inverse(parent.ToWorld) * glm::vec4(pivotWorld, 1.f));
    const glm::vec2 anchorLow = parent.Min + parent.Size * mAnchorMin;
    const glm::vec2 anchorHigh = parent.Min + parent.Size * mAnchorMax;
    // Inverts PivotInParent, so the pivot stays in place under the new parent. The size delta is
    // untouched, so spread anchors take their size from that parent.
    mAnchoredPosition = inParent - (anchorLow + (anchorHigh - anchorLow) * mPivot);
    WriteTransform(parent);
}

RectTransform* RectTransform::Of(GameObject* pObject) {
    if (pObject == nullptr) return nullptr;
    if (RectTransform* existing = pObject->GetComponent<RectTransform>()) return existing;
    return pObject->AddComponent<RectTransform>();
}

} // namespace rk
