#include "screens/ValueCell.h"

#include "foundation/DataManager.h"

#include <cmath>
#include <fmt/format.h>

std::string ValueCell::Format(float pValue) {
    // The float is widened exactly, so a value stored as 5.25 is halfway and goes to 5.2, while one
    // that only prints as 5.35 (5.3499999) goes down as a decimal reader would expect.
    const double tenths = std::nearbyint(static_cast<double>(pValue) * 10.0);
    if (tenths == 0.0) return "0";
    if (std::fmod(tenths, 10.0) == 0.0) return fmt::format("{}", static_cast<long long>(tenths / 10.0));
    return fmt::format("{:.1f}", tenths / 10.0);
}

void ValueCell::Init() {
    rk::Slider* bar = valueBar.Get();
    if (bar == nullptr) return;
    bar->SetMinValue(min);
    bar->SetMaxValue(max);
    bar->SetValueWithoutNotify(DataManager::Instance()->GetFloat(KeyName(key)));
    if (rk::Text* text = valueText.Get()) text->SetText(Format(bar->value()));
    // Each opening runs Init again; one subscription is enough.
    if (mListener == 0) {
        rk::Ref<ValueCell> self(this);
        mListener = bar->onValueChanged.AddListener([self](float pValue) {
            if (ValueCell* cell = self.Get()) cell->SetValue(pValue);
        });
    }
}

void ValueCell::SetDefault() {
    if (rk::Slider* bar = valueBar.Get()) bar->SetValueWithoutNotify(defaultVal);
    SetValue(defaultVal);
}

void ValueCell::SetValue(float pValue) {
    DataManager::Instance()->SetFloat(KeyName(key), pValue);
    if (rk::Text* text = valueText.Get()) text->SetText(Format(pValue));
}
