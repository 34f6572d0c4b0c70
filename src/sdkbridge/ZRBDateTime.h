#pragma once

#include <compare>

namespace Zorbel {

/// A local calendar date and time of day, to the second; defaults to 1990-01-01 00:00:00.
struct ZRBDateTime {
    int Year = 1990;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    auto operator<=>(const ZRBDateTime&) const = default;
};

} // namespace Zorbel
