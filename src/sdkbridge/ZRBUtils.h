#pragma once

#include "sdkbridge/ZRBDateTime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zorbel {

/// The bridge's preference, date and URL helpers. Preference keys are "Zorbel_" + the given key. Main
/// thread only.
class ZRBUtils {
public:
    /// The date and time read when nothing usable is stored: 1990-01-01 00:00:00.
    static constexpr ZRBDateTime DEFAULT_DATE_TIME{};
    /// The text form dates are stored in (local time): "yyyy-MM-dd HH:mm:ss".
    static std::string FormatDateTime(const ZRBDateTime& pDate);
    /// Reads that form back; nothing for any other text or an impossible date.
    static std::optional<ZRBDateTime> ParseDateTime(std::string_view pText);
    /// The current local date and time.
    static ZRBDateTime Now();

    /// "Zorbel_" + pKey.
    static std::string StashKey(std::string_view pKey);
    /// The integer under the prefixed key, or pDefault when absent.
    static int GetStashIntByKey(std::string_view pKey, int pDefault = 0);
    /// Stores the integer under the prefixed key and writes the store to disk.
    static void SaveStashIntByKeyValue(std::string_view pKey, int pValue);
    /// The text under the prefixed key, or pDefault when absent.
    static std::string GetStashStringByKey(std::string_view pKey, std::string_view pDefault = "");
    /// Stores the text under the prefixed key and writes the store to disk.
    static void SaveStashStringByKeyValue(std::string_view pKey, std::string_view pValue);
    /// True the first time it is asked for a key, in this or any earlier run; marks the key as seen.
    static bool IfFirstCheckStash(std::string_view pKey);
    /// Stores the current local date and time under the prefixed key.
    static void SaveCurrTime2Stash(std::string_view pKey);
    /// Stores pDateStr unchanged under the prefixed key.
    static void SaveCurrTime2StashWithStringDate(std::string_view pKey, std::string_view pDateStr);
    /// The stored date and time; 1990-01-01 00:00:00 when nothing is stored, and also (after an error
    /// line) when the stored text is not a date.
    static ZRBDateTime GetDateTimeFromStash(std::string_view pKey);
    /// The current local date as "yyyy-MM-dd".
    static std::string GetTodayDataStr();

    /// True when a - b lies strictly between -0.000001 and 0.000001.
    static bool equalDouble(double pA, double pB);
    /// The same test with the difference computed in single precision.
    static bool FloatEqual(float pA, float pB);

    /// Hands pUrl to the platform's URL opener as one argument, never through a shell. An empty URL, one
    /// that starts with "-" (it would be read as an option) or one holding control characters is refused
    /// with an error line.
    static void OpenBrowserUrl(const std::string& pUrl);
    /// Replaces the platform's URL opener (tests; a device module); null restores the platform's own.
    static void SetUrlOpener(std::function<void(const std::string&)> pOpener);
};

} // namespace Zorbel
