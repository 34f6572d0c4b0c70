#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Zorbel {

/// Every enumerator of a bridge enumeration with its name; each enumeration specialises this next to
/// its declaration with `static constexpr std::array ENTRIES`.
template <class E>
struct ZRBEnumInfo;

/// The enumerator's name, or the decimal text of a value that has no name (a code the SDK invented).
template <class E>
std::string EnumName(E pValue) {
    for (const auto& [value, name] : ZRBEnumInfo<E>::ENTRIES)
        if (value == pValue) return std::string(name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(pValue));
}

/// Reads an enumerator from its exact, case-sensitive name or from the decimal text of one of its
/// values; false (pOut untouched) for anything else, including numbers that name no enumerator.
template <class E>
bool TryParseEnum(std::string_view pText, E& pOut) {
    for (const auto& [value, name] : ZRBEnumInfo<E>::ENTRIES) {
        if (name == pText) {
            pOut = value;
            return true;
        }
    }
    using Raw = std::underlying_type_t<E>;
    Raw raw{};
    std::string_view digits = pText;
    // from_chars takes no leading '+', which a decimal value may carry.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    if (digits.empty()) return false;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, raw);
    if (ec != std::errc() || ptr != end) return false;
    for (const auto& [value, name] : ZRBEnumInfo<E>::ENTRIES) {
        if (static_cast<Raw>(value) == raw) {
            pOut = value;
            return true;
        }
    }
    return false;
}

} // namespace Zorbel
