/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Changes from code, range edits and pointer input pass through Set, which clamps, drops repeats,
 * updates the anchors and then notifies. A press or drag is first turned into a fraction of the
 * track's length; UpdateVisuals goes the other way, from value to fraction to anchors.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace rk {

void Slider::Awake() {
    Selectable::Awake();
    // Content may set the value before the range; the range wins once everything is set.
    mValue = Clamp(mValue);
    UpdateVisuals();
}

float Slider::Clamp(float pValue) const {
    // std::clamp needs its lower bound first, so a reversed range is sorted: with minimum 10 and
    // maximum 0, 12 becomes 10.
    float v = std::clamp(pValue, std::min(mMin, mMax), std::max(mMin, mMax));
    if (mWholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float pValue, bool pNotify) {
    if (!std::isfinite(pValue)) return;
    // Before Awake the range may still be on its way from content, so the raw value waits.
    const float v = IsAwake() ? Clamp(pValue) : pValue;
    if (v == mValue) return;
    mValue = v;
    UpdateVisuals();
    if (pNotify) onValueChanged.Invoke(mValue);
}

void Slider::SetValue(float pValue) {
    Set(pValue, true);
}
void Slider::SetValueWithoutNotify(float pValue) {
    Set(pValue, false);
}

void Slider::SetMinValue(float pMin) {
    if (!std::isfinite(pMin)) return;
    mMin = pMin;
    Set(mValue, true);
    // Set returns early when the value still fits, yet its fraction has moved: 5 in 0..10 sits at
    // 0.5, but with minimum 4 at about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float pMax) {
    if (!std::isfinite(pMax)) return;
    mMax = pMax;
    Set(mValue, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool pWhole) {
    mWholeNumbers = pWhole;
    Set(mValue, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (mMax == mMin) return 0.f;
    // A reversed range works because both differences change sign: 2.5 in 10..0 gives -7.5 / -10 =
    // 0.75.
    return std::clamp((mValue - mMin) / (mMax - mMin), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float pFraction) {
    if (!std::isfinite(pFraction)) return;
    SetValue(mMin + (mMax - mMin) * std::clamp(pFraction, 0.f, 1.f));
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo(0.f), hi(1.f);
        if (Reversed())
            lo[axis] = 1.f - t;
        else
            hi[axis] = t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo(0.f), hi(1.f);
        lo[axis] = hi[axis] = Reversed() ? 1.f - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::UpdateDrag(glm::vec2 pScreen) {
    // The track is the container of the handle (else of the fill, else the slider itself).
    const RectTransform* track = nullptr;
    if (const RectTransform* h = handleRect.Get()) track = h->parentRect();
    if (track == nullptr)
        if (const RectTransform* f = fillRect.Get()) track = f->parentRect();
    if (track == nullptr) track = GetComponent<RectTransform>();
    if (track == nullptr) return;
    const RectTransform::Layout layout = track->ComputeLayout();
    const int axis = Axis();
    if (layout.Size[axis] <= 0.f) return;
    const glm::vec2 local(glm::inverse(layout.ToWorld) * glm::vec4(pScreen, 0.f, 1.f));
    // With Min -100 and Size 200, a local 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float t = std::clamp((local[axis] - layout.Min[axis]) / layout.Size[axis], 0.f, 1.f);
    if (Reversed()) t = 1.f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& pEvent) {
    Selectable::OnPointerDown(pEvent);
    if (IsInteractable()) UpdateDrag(pEvent.Position);
}

void Slider::OnDrag(const PointerEventData& pEvent) {
    if (IsInteractable()) UpdateDrag(pEvent.Position);
}

} // namespace rk
