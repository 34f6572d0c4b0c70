#pragma once

namespace Zorbel {

/// Names of the bridge's own analytics events.
class ZRBStringEvent {
public:
    /// The event sent when a reward-ad button is shown.
    static constexpr const char* Event_Sort_ZRBInner_ad_button_show = "ad_button_show";
    /// The key under which that event carries the button's placement.
    static constexpr const char* Event_Type_ZRBInner_ad_position = "ad_position";
};

} // namespace Zorbel
