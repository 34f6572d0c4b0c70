/*
 * Turns one pointer's position over a base rectangle into a stick deflection. A press claims the
 * stick, places a non-fixed base and runs on through OnDrag, which sets mInput and moves the knob;
 * Release undoes this. mPointerId guards the state: -1 means free, and only then do Horizontal and
 * Vertical read the key axes, through the same ShapeInput. Deflections are in base radii, so
 * length 1 is the rim.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UISystem.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace rk {

void Joystick::Awake() {
    // OnDrag falls back to this object's own rectangle when no Background is set, and uses it
    // without a null check.
    RectTransform::Of(gameObject());
}

void Joystick::Start() {
    if (Type != JoystickType::Fixed)
        if (RectTransform* bg = Background.Get()) bg->gameObject()->SetActive(false);
}

void Joystick::OnDisable() {
    // Objects are not switched while the hierarchy is being deactivated; the state alone resets.
    mPointerId = -1;
    mInput = glm::vec2(0.f);
}

glm::vec2 Joystick::ShapeInput(glm::vec2 pRaw) const {
    if (!std::isfinite(pRaw.x) || !std::isfinite(pRaw.y)) return glm::vec2(0.f);
    // The unused axis goes first, so it affects neither the dead zone nor the clamp: (0.6, 0.8)
    // reads as 0.6 on a horizontal stick.
    if (Axes == AxisOptions::Horizontal) pRaw.y = 0.f;
    if (Axes == AxisOptions::Vertical) pRaw.x = 0.f;
    const float magnitude = glm::length(pRaw);
    if (magnitude <= DeadZone || magnitude == 0.f) return glm::vec2(0.f);
    // Long inputs keep their direction, (3, 4) becoming (0.6, 0.8); shorter ones beyond the dead
    // zone pass through without rescaling.
    return magnitude > 1.f ? pRaw / magnitude : pRaw;
}

float Joystick::Snap(float pValue, glm::vec2 pInput, AxisOptions pAxis) const {
    if (pValue == 0.f) return 0.f;
    const float unit = pValue > 0.f ? 1.f : -1.f;
    if (Axes != AxisOptions::Both) return unit;
    // Angle from straight up, 0..180 degrees: each axis owns a 135-degree wedge around its direction.
    const float angle = std::acos(std::clamp(pInput.y / glm::length(pInput), -1.f, 1.f)) * 57.2957795f;
    if (pAxis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.f : unit;
    return (angle > 67.5f && angle < 112.5f) ? 0.f : unit;
}

float Joystick::Horizontal() const {
    glm::vec2 input = mInput;
    if (mPointerId < 0)
        if (UISystem* ui = UISystem::Find()) input = ShapeInput(ui->KeyAxis());
    return SnapX ? Snap(input.x, input, AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    glm::vec2 input = mInput;
    if (mPointerId < 0)
        if (UISystem* ui = UISystem::Find()) input = ShapeInput(ui->KeyAxis());
    return SnapY ? Snap(input.y, input, AxisOptions::Vertical) : input.y;
}

void Joystick::OnPointerDown(const PointerEventData& pEvent) {
    // While one pointer holds the stick, presses by others are ignored.
    if (mPointerId >= 0 && mPointerId != pEvent.PointerId) return;
    mPointerId = pEvent.PointerId;
    RectTransform* bg = Background.Get();
    if (bg != nullptr && Type != JoystickType::Fixed) {
        bg->gameObject()->SetActive(true);
        // The base's pivot goes under the finger.
        if (RectTransform* parent = bg->parentRect()) {
            const RectTransform::Layout layout = parent->ComputeLayout();
            const glm::vec2 local(glm::inverse(layout.ToWorld) * glm::vec4(pEvent.Position, 0.f, 1.f));
            const glm::vec2 low = layout.Min + layout.Size * bg->anchorMin();
            const glm::vec2 high = layout.Min + layout.Size * bg->anchorMax();
            // Subtracting the anchor reference point turns a parent position into an anchored one.
            // With the parent's Min at -100 and both anchors at 0, a touch at local 30 gives 130.
            bg->SetAnchoredPosition(local - (low + (high - low) * bg->pivot()));
        }
    }
    // The press itself counts as a first drag, so an off-centre press deflects the stick at once.
    OnDrag(pEvent);
}

void Joystick::OnDrag(const PointerEventData& pEvent) {
    if (pEvent.PointerId != mPointerId) return;
    RectTransform* bg = Background.Get();
    if (bg == nullptr) bg = GetComponent<RectTransform>();
    const RectTransform::Layout layout = bg->ComputeLayout();
    const glm::vec2 centre(layout.ToWorld * glm::vec4(layout.Min + layout.Size * 0.5f, 0.f, 1.f));
    // The matrix column lengths are the scale of each axis, which puts the radius in screen
    // pixels: a 200-unit base at scale 2 has radius 200, and a pointer 100 pixels to the right
    // reads 0.5.
    const glm::vec2 radius =
        glm::vec2(glm::length(glm::vec3(layout.ToWorld[0])), glm::length(glm::vec3(layout.ToWorld[1]))) *
        layout.Size * 0.5f;
    if (radius.x <= 0.f || radius.y <= 0.f) return;
    const glm::vec2 raw = (pEvent.Position - centre) / radius;
    mInput = ShapeInput(raw);
    if (Type == JoystickType::Dynamic) {
        const float magnitude = glm::length(raw);
        if (magnitude > MoveThreshold && magnitude > 0.f) {
            // Only the excess over the threshold moves the base: a raw pull of 1.5 with threshold
            // 1 shifts it by half its radius. The unscaled size is used because anchored positions
            // are not in pixels.
            const glm::vec2 pull = raw / magnitude * (magnitude - MoveThreshold) * (layout.Size * 0.5f);
            bg->SetAnchoredPosition(bg->anchoredPosition() + pull);
        }
    }
    if (RectTransform* knob = Handle.Get())
        knob->SetAnchoredPosition(mInput * layout.Size * 0.5f * HandleRange);
}

void Joystick::OnPointerUp(const PointerEventData& pEvent) {
    if (pEvent.PointerId == mPointerId) Release();
}

void Joystick::Release() {
    mPointerId = -1;
    mInput = glm::vec2(0.f);
    if (RectTransform* knob = Handle.Get()) knob->SetAnchoredPosition(glm::vec2(0.f));
    if (Type != JoystickType::Fixed)
        if (RectTransform* bg = Background.Get()) bg->gameObject()->SetActive(false);
}

} // namespace rk
