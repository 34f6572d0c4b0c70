#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace rk {

/// Tints of a control's graphic per state.
struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

/// How a control shows its state.
enum class Transition { None, ColorTint };

/// Base of the controls: interactable switch, pressed state, selection and the state tint.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// The graphic that shows the state (the object's own graphic unless content names another).
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return mInteractable; }
    void SetInteractable(bool pInteractable);
    /// Interactable, enabled and active.
    bool IsInteractable() const { return mInteractable && isActiveAndEnabled(); }
    /// True while a pointer holds it down.
    bool isPressed() const { return mPressed; }

    void OnPointerDown(const PointerEventData& pEvent) override;
    void OnPointerUp(const PointerEventData& pEvent) override;
    /// The event system selected this control (a pointer went down on it).
    virtual void OnSelect() {}
    /// The selection moved elsewhere.
    virtual void OnDeselect() {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ApplyTransition();

private:
    bool mInteractable = true;
    bool mPressed = false;
};

} // namespace rk
