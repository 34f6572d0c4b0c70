/*
 * Holds the bridge's small helpers: prefixed preferences, date text, tolerant number comparison
 * and opening URLs. Stored dates pass through FormatDateTime on the way in and ParseDateTime on
 * the way out, so the two must keep the same layout. Preference access goes through StashKey, and
 * each save is flushed at once. The replaceable URL opener is the only state kept here.
 */
#include "sdkbridge/ZRBUtils.h"

#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBStringStash.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <utility>

namespace Zorbel {

namespace {

// A function-local static is built on first use, so an opener can be set even during static
// initialisation. Empty means the platform's opener.
std::function<void(const std::string&)>& UrlOpener() {
    static std::function<void(const std::string&)> sOpener;
    return sOpener;
}

// The device module hands the URL to the desktop's opener as one argument, without a shell.
void PlatformOpenUrl(const std::string& pUrl) {
    if (!rk::Device::OpenURL(pUrl)) ZRBDebugger::LogErrorf("OpenBrowserUrl : cannot open {}", pUrl);
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int pYear) {
    return (pYear % 4 == 0 && pYear % 100 != 0) || pYear % 400 == 0;
}

// pMonth must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int pYear, int pMonth) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return pMonth == 2 && IsLeapYear(pYear) ? 29 : DAYS[pMonth - 1];
}

// Reads exactly pDigits decimal digits at pText[pAt].
bool ReadFixed(std::string_view pText, size_t pAt, size_t pDigits, int& pOut) {
    if (pAt + pDigits > pText.size()) return false;
    for (size_t i = pAt; i < pAt + pDigits; ++i)
        if (pText[i] < '0' || pText[i] > '9') return false;
    // The result needs no check: the characters are known to be digits, and the callers ask for at
    // most four, which fits an int.
    std::from_chars(pText.data() + pAt, pText.data() + pAt + pDigits, pOut);
    return true;
}

} // namespace

// Zero padding gives years up to 9999 the 19 characters that ParseDateTime demands, as in
// "2024-03-07 09:05:00".
std::string ZRBUtils::FormatDateTime(const ZRBDateTime& pDate) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", pDate.Year, pDate.Month, pDate.Day, pDate.Hour,
                       pDate.Minute, pDate.Second);
}

std::optional<ZRBDateTime> ZRBUtils::ParseDateTime(std::string_view pText) {
    // "yyyy-MM-dd HH:mm:ss", exactly 19 characters.
    if (pText.size() != 19 || pText[4] != '-' || pText[7] != '-' || pText[10] != ' ' || pText[13] != ':' ||
        pText[16] != ':')
        return std::nullopt;
    ZRBDateTime date;
    if (!ReadFixed(pText, 0, 4, date.Year) || !ReadFixed(pText, 5, 2, date.Month) ||
        !ReadFixed(pText, 8, 2, date.Day) || !ReadFixed(pText, 11, 2, date.Hour) ||
        !ReadFixed(pText, 14, 2, date.Minute) || !ReadFixed(pText, 17, 2, date.Second))
        return std::nullopt;
    // The month is tested before DaysInMonth uses it, and short-circuiting keeps that order.
    // 2024-02-29 passes; 2023-02-29 and year 0000 do not.
    if (date.Year < 1 || date.Month < 1 || date.Month > 12 || date.Day < 1 ||
        date.Day > DaysInMonth(date.Year, date.Month) || date.Hour > 23 || date.Minute > 59 ||
        date.Second > 59)
        return std::nullopt;
    return date;
}

ZRBDateTime ZRBUtils::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ZRBDateTime date;
    // std::tm counts years from 1900 and months from 0. The result is local time and carries no
    // time zone.
    date.Year = local.tm_year + 1900;
    date.Month = local.tm_mon + 1;
    date.Day = local.tm_mday;
    date.Hour = local.tm_hour;
    date.Minute = local.tm_min;
    // A leap second reads as the last ordinary second, so the stored text always parses back.
    date.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return date;
}

std::string ZRBUtils::StashKey(std::string_view pKey) {
    return fmt::format("{}{}", ZRBStringStash::ZORBEL_PREFIX, pKey);
}

int ZRBUtils::GetStashIntByKey(std::string_view pKey, int pDefault) {
    return rk::PlayerPrefs::GetInt(StashKey(pKey), pDefault);
}

void ZRBUtils::SaveStashIntByKeyValue(std::string_view pKey, int pValue) {
    rk::PlayerPrefs::SetInt(StashKey(pKey), pValue);
    rk::PlayerPrefs::Save();
}

std::string ZRBUtils::GetStashStringByKey(std::string_view pKey, std::string_view pDefault) {
    return rk::PlayerPrefs::GetString(StashKey(pKey), pDefault);
}

void ZRBUtils::SaveStashStringByKeyValue(std::string_view pKey, std::string_view pValue) {
    rk::PlayerPrefs::SetString(StashKey(pKey), pValue);
    rk::PlayerPrefs::Save();
}

// Reads before it writes, so the first call for a key returns true and later ones false. Any int
// already stored under the key is replaced by 1.
bool ZRBUtils::IfFirstCheckStash(std::string_view pKey) {
    const int seen = GetStashIntByKey(pKey, 0);
    SaveStashIntByKeyValue(pKey, 1);
    return seen == 0;
}

void ZRBUtils::SaveCurrTime2Stash(std::string_view pKey) {
    SaveStashStringByKeyValue(pKey, FormatDateTime(Now()));
}

// The text is stored unchecked; if it is not a valid date, GetDateTimeFromStash logs an error and
// returns the default.
void ZRBUtils::SaveCurrTime2StashWithStringDate(std::string_view pKey, std::string_view pDateStr) {
    SaveStashStringByKeyValue(pKey, pDateStr);
}

ZRBDateTime ZRBUtils::GetDateTimeFromStash(std::string_view pKey) {
    const std::string text = GetStashStringByKey(pKey, "");
    // A missing key reads as empty and gives the default without an error.
    if (text.empty()) return DEFAULT_DATE_TIME;
    if (std::optional<ZRBDateTime> date = ParseDateTime(text)) return *date;
    ZRBDebugger::LogErrorf("GetDateTimeFromStash : the preference {} holds '{}', which is not a date "
                           "(yyyy-MM-dd HH:mm:ss); using {}",
                           StashKey(pKey), text, FormatDateTime(DEFAULT_DATE_TIME));
    return DEFAULT_DATE_TIME;
}

std::string ZRBUtils::GetTodayDataStr() {
    const ZRBDateTime now = Now();
    return fmt::format("{:04}-{:02}-{:02}", now.Year, now.Month, now.Day);
}

// The tolerance is absolute and exclusive: 1.0 and 1.0000005 are equal, and NaN equals nothing.
bool ZRBUtils::equalDouble(double pA, double pB) {
    const double difference = pA - pB;
    return difference > -0.000001 && difference < 0.000001;
}

// Near 100 neighbouring floats lie about 0.0000076 apart, so only identical values match there.
bool ZRBUtils::FloatEqual(float pA, float pB) {
    const float difference = pA - pB;
    return difference > -0.000001f && difference < 0.000001f;
}

void ZRBUtils::OpenBrowserUrl(const std::string& pUrl) {
    if (!rk::Device::IsSafeUrl(pUrl)) {
        // Control characters are blanked in the line so a hostile URL cannot forge log lines.
        std::string shown = pUrl;
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 text would be blanked too.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        ZRBDebugger::LogErrorf(
            "OpenBrowserUrl : refused the URL '{}' (empty, starting with '-' or holding control "
            "characters)",
            shown);
        return;
    }
    // Reached only after the check above, so a replaced opener does not receive refused URLs
    // either.
    if (const auto& opener = UrlOpener())
        opener(pUrl);
    else
        PlatformOpenUrl(pUrl);
}

// Passing an empty function brings back the platform's opener.
void ZRBUtils::SetUrlOpener(std::function<void(const std::string&)> pOpener) {
    UrlOpener() = std::move(pOpener);
}

} // namespace Zorbel
