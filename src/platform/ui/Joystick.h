#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace rk {

/// Which axes a joystick reports.
enum class AxisOptions { Both, Horizontal, Vertical };
/// Fixed: the base stays put. Floating: the base jumps to the touch and shows while held. Dynamic: as
/// floating, and the base follows a pointer that pulls beyond MoveThreshold.
enum class JoystickType { Fixed, Floating, Dynamic };

/// An on-screen stick: a press on its area and a drag give Horizontal and Vertical in -1..1. Without a
/// pointer it reports the keyboard axes (WASD / arrows, fed by the window backend).
class Joystick final : public Behaviour,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
public:
    /// How far the knob travels, in base radii.
    float HandleRange = 1.f;
    /// Inputs shorter than this (in base radii) read as zero.
    float DeadZone = 0.f;
    AxisOptions Axes = AxisOptions::Both;
    /// Per-axis snapping to -1, 0 or 1.
    bool SnapX = false;
    bool SnapY = false;
    JoystickType Type = JoystickType::Fixed;
    /// For Dynamic: pull (in base radii) beyond which the base follows.
    float MoveThreshold = 1.f;
    /// The base whose radius is full deflection.
    Ref<RectTransform> Background;
    /// The knob moved with the input.
    Ref<RectTransform> Handle;

    float Horizontal() const;
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
    /// True while a pointer holds the stick.
    bool IsHeld() const { return mPointerId >= 0; }

    void OnPointerDown(const PointerEventData& pEvent) override;
    void OnDrag(const PointerEventData& pEvent) override;
    void OnPointerUp(const PointerEventData& pEvent) override;
    bool UseDragThreshold() const override { return false; }

    /// The stick's processing of a raw deflection (in base radii): axis choice, dead zone, unit clamp.
    glm::vec2 ShapeInput(glm::vec2 pRaw) const;
    /// Per-axis snapping of a shaped input.
    float Snap(float pValue, glm::vec2 pInput, AxisOptions pAxis) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void Release();
    glm::vec2 mInput{0.f};
    int mPointerId = -1;
};

} // namespace rk
