#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/InputField.h"

#include <functional>
#include <string>

/// A text field with a confirm button on the debug panel.
class InputCell : public rk::Behaviour {
public:
    /// Receives the entered text when confirmed (set by the panel).
    std::function<void(const std::string&)> DelInputDone;
    rk::Ref<rk::InputField> mInput;

    /// The confirm button: passes the field's text on.
    void OnClickDone();
};
