/*
 * Insets a rectangle on phones judged to have a notch. Awake asks IsIphoneX, which first tries to
 * decide from the device's model name and falls back to the screen's proportions when the name
 * settles nothing.
 */
#include "screens/XAdaptor.h"

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

/// A decimal integer with optional surrounding white space and sign, within 32 bits.
bool ParseInt(std::string_view pText, int& pOut) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!pText.empty() && space(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && space(pText.back()))
        pText.remove_suffix(1);
    bool negative = false;
    if (!pText.empty() && (pText.front() == '+' || pText.front() == '-')) {
        negative = pText.front() == '-';
        pText.remove_prefix(1);
    }
    if (pText.empty()) return false;
    int64_t value = 0;
    for (char c : pText) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // The bound is one above the 32-bit maximum, so the digits of -2147483648 get through
        // while the sum stays far from overflowing 64 bits. The check after the loop then refuses
        // 2147483648 without a minus sign.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return false;
    pOut = static_cast<int>(value);
    return true;
}

// Height divided by width, so the test expects portrait sizes: 1080 by 2340 gives 2.1667 and
// passes, 1080 by 1920 gives 1.778 and fails.
constexpr float NOTCH_RATIO = 2.1653333f;
constexpr float NOTCH_TOLERANCE = 0.01f;

} // namespace

bool XAdaptor::IsIphoneX(std::string_view pModel, int pScreenWidth, int pScreenHeight) {
    constexpr std::string_view IPHONE = "iPhone";
    if (pModel.find(IPHONE) != std::string_view::npos) {
        // What is left once each "iPhone" is cut out: "iPhone10,3" becomes "10,3", read as major
        // 10 and minor 3.
        std::string rest;
        for (size_t at = 0; at < pModel.size();) {
            if (pModel.compare(at, IPHONE.size(), IPHONE) == 0) {
                at += IPHONE.size();
            } else {
                rest.push_back(pModel[at]);
                ++at;
            }
        }
        const size_t comma = rest.find(',');
        // Without a comma there is no minor number: the screen decides.
        if (comma != std::string::npos) {
            const std::string_view view(rest);
            const std::string_view majorText = view.substr(0, comma);
            std::string_view minorText = view.substr(comma + 1);
            minorText = minorText.substr(0, minorText.find(','));
            int major = 0, minor = 0;
            if (ParseInt(majorText, major) && ParseInt(minorText, minor)) {
                // Major 12 is settled here either way: "iPhone12,8" is refused without a look at
                // the screen. "iPhone10,1", lower majors and unreadable numbers fall through to
                // the ratio.
                if (major == 12) return minor != 8;
                if (major == 10 && (minor == 3 || minor == 6)) return true;
                if (major > 10) return true;
            }
        }
    }
    // Avoids dividing by zero when no width is reported.
    if (pScreenWidth == 0) return false;
    const float ratio = static_cast<float>(pScreenHeight) / static_cast<float>(pScreenWidth);
    return std::abs(ratio - NOTCH_RATIO) <= NOTCH_TOLERANCE;
}

bool XAdaptor::IsIphoneX() {
    const glm::ivec2 screen = rk::Device::ScreenSize();
    return IsIphoneX(rk::Device::Model(), screen.x, screen.y);
}

void XAdaptor::Awake() {
    mRect = GetComponent<rk::RectTransform>();
    // The top offset is replaced, not added to, and the horizontal one is kept. On other devices
    // the layout stays untouched.
    if (mRect != nullptr && IsIphoneX()) mRect->SetOffsetMax({mRect->offsetMax().x, -OffsetY});
}
