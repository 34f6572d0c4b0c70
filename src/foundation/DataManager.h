#pragma once

#include "foundation/D_MonoSingleton.h"
#include "foundation/PrefKeys.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The game's typed gateway to the preference store. Nothing is cached: every call reads or writes the
/// store at once (the store's own schedule decides when it reaches the disk). Key names: PrefKeys.h.
class DataManager : public D_MonoSingleton<DataManager> {
public:
    /// The stored string, or pDefault when absent.
    std::string GetStr(std::string_view pKey, std::string_view pDefault = "") const;
    void SetStr(std::string_view pKey, std::string_view pStoredStr);
    /// The stored integer, or pDefault when absent.
    int GetInt(std::string_view pKey, int pDefault = 0) const;
    void SetInt(std::string_view pKey, int pStoredInt);
    /// The stored float, or 0 when absent.
    float GetFloat(std::string_view pKey) const;
    void SetFloat(std::string_view pKey, float pValue);
    /// True only when the stored integer is 1; absent reads as false.
    bool GetBool(std::string_view pKey) const;
    /// Stores the integer 1 or 0.
    void SetBool(std::string_view pKey, bool pValue);
    /// The entry's decimal text as a 64-bit integer (pDefault when absent). Text that is not a 64-bit
    /// decimal integer logs an error naming the key and yields pDefault.
    int64_t GetLong(std::string_view pKey, int64_t pDefault = 0) const;
    /// Stores the decimal text of pStoredLong.
    void SetLong(std::string_view pKey, int64_t pStoredLong);
    /// The entry (pDefault when absent) split at every ","; empty pieces are kept; an empty entry gives
    /// an empty list.
    std::vector<std::string> GetList(std::string_view pKey, std::string_view pDefault = "") const;
    /// Stores the elements joined with ","; an empty list stores "".
    void SetList(std::string_view pKey, const std::vector<std::string>& pList);
};
