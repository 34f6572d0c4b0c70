#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace rk {

/// A persistent key-value store of ints, floats and strings, kept in one SQLite file.
///
/// Every value lives in an in-memory cache loaded at open, so reads never touch SQLite; every
/// write updates the cache and is written to the file at once (WAL journal, synchronous=NORMAL),
/// so what was set survives a crash of the process. A key holds one typed value: setting it with
/// another type replaces it, and reading it as another type yields the caller's default.
///
/// Opening never fails: a file that is unreadable, not a database or corrupt is renamed aside
/// (`<file>.corrupt-YYYYmmdd-HHMMSS`) and a fresh store is created in its place; when no file can
/// be used at all the store lives in memory only. Each such step logs an error line.
///
/// Not thread-safe: one thread owns a store.
class PrefsStore {
public:
    /// Opens the store at pPath, creating the file and its directories; ":memory:" or "" keep it in memory.
    static std::unique_ptr<PrefsStore> Open(const std::string& pPath);

    /// Finishes pending work and closes the file.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The stored int, or pDefault when the key is missing or holds another type.
    int GetInt(std::string_view pKey, int pDefault) const;
    /// The stored float, or pDefault when the key is missing or holds another type.
    float GetFloat(std::string_view pKey, float pDefault) const;
    /// The stored string, or pDefault when the key is missing or holds another type.
    std::string GetString(std::string_view pKey, std::string_view pDefault) const;

    /// Stores an int under pKey, replacing any earlier value of any type.
    void SetInt(std::string_view pKey, int pValue);
    /// Stores a float under pKey, replacing any earlier value of any type.
    void SetFloat(std::string_view pKey, float pValue);
    /// Stores a string under pKey, replacing any earlier value of any type.
    void SetString(std::string_view pKey, std::string_view pValue);

    /// True when pKey holds a value of any type.
    bool HasKey(std::string_view pKey) const;
    /// Removes pKey and its value; a missing key is not an error.
    void DeleteKey(std::string_view pKey);
    /// Removes every key.
    void DeleteAll();
    /// Moves the journal into the main file; writes already survive a process crash without it.
    void Save();

    /// The file this store writes to, or ":memory:" when it lives in memory only.
    const std::string& Path() const { return mPath; }
    /// True when values outlive the store (false for an in-memory store or fallback).
    bool IsPersistent() const { return mDb != nullptr; }
    /// How many keys hold a value.
    std::size_t Size() const { return mCache.size(); }

    /// The path that names an in-memory store.
    static constexpr const char* MEMORY_PATH = ":memory:";

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view pKey) const noexcept {
            return std::hash<std::string_view>{}(pKey);
        }
    };

    struct Entry {
        Value Data;
        // False after a failed write: the file lags the cache, so an identical Set must not be skipped.
        bool Stored = false;
    };

    using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    enum class Outcome { Ready, Damaged, Unavailable };

    PrefsStore() = default;

    Outcome TryOpen(const std::string& pPath, std::string& pReason);
    Outcome Prepare(sqlite3* pDb, bool pExisted, std::string& pReason);
    void Put(std::string_view pKey, Value pValue);
    bool WriteRow(std::string_view pKey, const Value& pValue);
    void Close();

    template <class T>
    const T* Find(std::string_view pKey) const {
        auto it = mCache.find(pKey);
        return it == mCache.end() ? nullptr : std::get_if<T>(&it->second.Data);
    }

    std::string mPath = MEMORY_PATH;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
    Cache mCache;
};

} // namespace rk
