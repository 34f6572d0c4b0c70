#pragma once

#include "platform/ui/Selectable.h"

namespace rk {

/// A value between a minimum and a maximum, set in code or by pressing and dragging along it.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// The fill, stretched from the start to the value (optional).
    Ref<RectTransform> fillRect;
    /// The knob, placed at the value (optional).
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    /// Raised with the new value whenever it changes.
    UiEvent<float> onValueChanged;

    float minValue() const { return mMin; }
    void SetMinValue(float pMin);
    float maxValue() const { return mMax; }
    void SetMaxValue(float pMax);
    /// Rounds every value to an integer.
    bool wholeNumbers() const { return mWholeNumbers; }
    void SetWholeNumbers(bool pWhole);

    /// The value, always within the range (a reversed range counts from its smaller end).
    float value() const { return mValue; }
    /// Clamps and stores; raises onValueChanged when the stored value changes. Not-a-number is ignored.
    void SetValue(float pValue);
    void SetValueWithoutNotify(float pValue);
    /// The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float pFraction);

    void OnPointerDown(const PointerEventData& pEvent) override;
    void OnDrag(const PointerEventData& pEvent) override;
    bool UseDragThreshold() const override { return false; }

protected:
    void Awake() override;

private:
    float Clamp(float pValue) const;
    void Set(float pValue, bool pNotify);
    void UpdateVisuals();
    void UpdateDrag(glm::vec2 pScreen);
    int Axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float mMin = 0.f;
    float mMax = 1.f;
    float mValue = 0.f;
    bool mWholeNumbers = false;
};

} // namespace rk
