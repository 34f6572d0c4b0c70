/*
 * Maps typed values onto the preference store, which is used here through its string, int and
 * float calls. Strings, ints and floats pass straight through; a bool becomes the int 1 or 0,
 * while 64-bit integers and lists travel as text. Reading that text back is where input can be
 * malformed, so GetLong parses strictly and falls back to the caller's default.
 */
#include "foundation/DataManager.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <charconv>

namespace {

constexpr char LIST_SEPARATOR = ',';

bool IsBlank(char pChar) {
    return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r';
}

// Decimal text with optional surrounding blanks and an optional sign, the whole text consumed.
bool ParseLong(std::string_view pText, int64_t& pOut) {
    while (!pText.empty() && IsBlank(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && IsBlank(pText.back()))
        pText.remove_suffix(1);
    // from_chars accepts a leading '-' but not '+', so the plus is dropped here; without the
    // second test "+-5" would then pass as -5.
    if (!pText.empty() && pText.front() == '+') {
        pText.remove_prefix(1);
        if (!pText.empty() && pText.front() == '-') return false;
    }
    if (pText.empty()) return false;
    int64_t value = 0;
    const char* end = pText.data() + pText.size();
    auto [stop, error] = std::from_chars(pText.data(), end, value, 10);
    // Rejects values beyond 64 bits and trailing characters, as in "12x"; pOut is written only on
    // success.
    if (error != std::errc() || stop != end) return false;
    pOut = value;
    return true;
}

} // namespace

std::string DataManager::GetStr(std::string_view pKey, std::string_view pDefault) const {
    return rk::PlayerPrefs::GetString(pKey, pDefault);
}

void DataManager::SetStr(std::string_view pKey, std::string_view pStoredStr) {
    rk::PlayerPrefs::SetString(pKey, pStoredStr);
}

int DataManager::GetInt(std::string_view pKey, int pDefault) const {
    return rk::PlayerPrefs::GetInt(pKey, pDefault);
}

void DataManager::SetInt(std::string_view pKey, int pStoredInt) {
    rk::PlayerPrefs::SetInt(pKey, pStoredInt);
}

float DataManager::GetFloat(std::string_view pKey) const {
    return rk::PlayerPrefs::GetFloat(pKey, 0.f);
}

void DataManager::SetFloat(std::string_view pKey, float pValue) {
    rk::PlayerPrefs::SetFloat(pKey, pValue);
}

bool DataManager::GetBool(std::string_view pKey) const {
    return rk::PlayerPrefs::GetInt(pKey, 0) == 1;
}

void DataManager::SetBool(std::string_view pKey, bool pValue) {
    rk::PlayerPrefs::SetInt(pKey, pValue ? 1 : 0);
}

int64_t DataManager::GetLong(std::string_view pKey, int64_t pDefault) const {
    // The default goes in as text, so an absent key takes the same parsing path and comes back as
    // pDefault.
    const std::string text = rk::PlayerPrefs::GetString(pKey, std::to_string(pDefault));
    int64_t value = 0;
    if (ParseLong(text, value)) return value;
    rk::Log::Errorf(
        "DataManager.GetLong: key '{}' holds '{}', which is not a 64-bit integer; {} is used instead", pKey,
        text, pDefault);
    return pDefault;
}

void DataManager::SetLong(std::string_view pKey, int64_t pStoredLong) {
    rk::PlayerPrefs::SetString(pKey, std::to_string(pStoredLong));
}

std::vector<std::string> DataManager::GetList(std::string_view pKey, std::string_view pDefault) const {
    const std::string text = rk::PlayerPrefs::GetString(pKey, pDefault);
    std::vector<std::string> list;
    // Without this return the loop would turn an empty entry into a list of one empty string.
    if (text.empty()) return list;
    std::string_view rest = text;
    // "a,,b" yields "a", "" and "b"; on the last piece comma is npos, so substr takes all that
    // remains.
    for (;;) {
        const size_t comma = rest.find(LIST_SEPARATOR);
        list.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return list;
}

// Elements are joined unescaped: one containing a comma reads back as several, and a list of a
// single empty string reads back as an empty list.
void DataManager::SetList(std::string_view pKey, const std::vector<std::string>& pList) {
    std::string joined;
    for (size_t i = 0; i < pList.size(); ++i) {
        if (i > 0) joined += LIST_SEPARATOR;
        joined += pList[i];
    }
    rk::PlayerPrefs::SetString(pKey, joined);
}
