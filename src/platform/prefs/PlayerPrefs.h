#pragma once

#include "platform/prefs/PrefsStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace rk {

/// The game's preference store, reachable from anywhere without passing a store around.
///
/// Until Open or Use installs a store, calls go to an in-memory one, so no call ever fails; Close
/// returns to that state. Main thread only: nothing here locks.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Opens the process store at pPath (the app passes "<data-dir>/prefs.db"), closing the previous one.
    static void Open(const std::string& pPath);
    /// Installs pStore as the process store (nullptr means a fresh in-memory one); for tests.
    static void Use(std::unique_ptr<PrefsStore> pStore);
    /// Saves and closes the process store; later calls go to a fresh in-memory store.
    static void Close();
    /// The process store itself.
    static PrefsStore& Store();

    /// The stored int, or pDefault when missing or of another type.
    static int GetInt(std::string_view pKey, int pDefault = 0) { return Store().GetInt(pKey, pDefault); }
    /// Stores an int, replacing any earlier value.
    static void SetInt(std::string_view pKey, int pValue) { Store().SetInt(pKey, pValue); }
    /// The stored float, or pDefault when missing or of another type.
    static float GetFloat(std::string_view pKey, float pDefault = 0.f) {
        return Store().GetFloat(pKey, pDefault);
    }
    /// Stores a float, replacing any earlier value.
    static void SetFloat(std::string_view pKey, float pValue) { Store().SetFloat(pKey, pValue); }
    /// The stored string, or pDefault when missing or of another type.
    static std::string GetString(std::string_view pKey, std::string_view pDefault = "") {
        return Store().GetString(pKey, pDefault);
    }
    /// Stores a string, replacing any earlier value.
    static void SetString(std::string_view pKey, std::string_view pValue) { Store().SetString(pKey, pValue); }
    /// True when the key holds a value.
    static bool HasKey(std::string_view pKey) { return Store().HasKey(pKey); }
    /// Removes one key.
    static void DeleteKey(std::string_view pKey) { Store().DeleteKey(pKey); }
    /// Removes every key.
    static void DeleteAll() { Store().DeleteAll(); }
    /// Flushes the journal into the store file.
    static void Save() { Store().Save(); }
};

} // namespace rk
