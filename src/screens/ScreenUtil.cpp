/*
 * Trims white space from both ends and accepts the number only if std::from_chars consumes
 * everything that remains, so "12a", an empty text and an overflowing value all give nothing.
 */
#include "screens/ScreenUtil.h"

#include <charconv>

namespace screens {

std::optional<int> ParseDecimal(std::string_view pText) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!pText.empty() && space(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && space(pText.back()))
        pText.remove_suffix(1);
    // std::from_chars reads a minus sign but rejects a plus sign.
    if (!pText.empty() && pText.front() == '+') pText.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
    if (pText.empty() || error != std::errc() || end != pText.data() + pText.size()) return std::nullopt;
    return value;
}

} // namespace screens
