/*
 * Hands the field's text to the callback; without either, a press does nothing.
 */
#include "screens/InputCell.h"

void InputCell::OnClickDone() {
    rk::InputField* input = mInput.Get();
    if (DelInputDone && input != nullptr) DelInputDone(input->text());
}
