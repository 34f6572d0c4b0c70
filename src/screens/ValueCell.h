#pragma once

#include "foundation/PrefKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <string>

/// A slider row of the debug panel for one stored float.
class ValueCell : public rk::Behaviour {
public:
    rk::Ref<rk::Slider> valueBar;
    rk::Ref<rk::Text> valueText;
    ValueKey key = ValueKey::MoveSpeed;
    float defaultVal = 0.f;
    float min = 0.f;
    float max = 1.f;

    /// Sets the slider's range and value from the store and follows the slider from then on.
    void Init();
    /// Back to defaultVal (slider and store).
    void SetDefault();
    /// Stores pValue and shows it.
    void SetValue(float pValue);

    /// pValue to one decimal place (halfway to the even tenth), in its shortest form: "5.2", "5".
    static std::string Format(float pValue);

private:
    int mListener = 0;
};
