/*
 * Checks that a PrefsStore returns what was written, from its cache and from its file. Values
 * travel as a variant through Write into the matching setter, and ExpectHolds then asks all three
 * getters, so a value showing up under the wrong type is caught as well. Most file checks close
 * the store and open the path again, because a read from the same object could be answered by its
 * cache. Further tests cover allocation-free reads, deletion, in-memory stores, and writes that
 * fail because a second connection has dropped the table.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "support/AllocationCounter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

namespace rk {
namespace {

using test::TempDir;
using Stored = std::variant<int, float, std::string>;

// None of the write cases uses these three values, so a getter that returns one of them has
// certainly taken its default path.
constexpr int INT_DEFAULT = -12345;
constexpr float FLOAT_DEFAULT = -98.5f;
constexpr const char* STRING_DEFAULT = "<no value>";

// A variant holds one alternative at a time and get_if gives null for the others, so exactly one
// of the three setters runs.
void Write(PrefsStore& pStore, const std::string& pKey, const Stored& pValue) {
    if (const int* number = std::get_if<int>(&pValue)) pStore.SetInt(pKey, *number);
    if (const float* real = std::get_if<float>(&pValue)) pStore.SetFloat(pKey, *real);
    if (const std::string* text = std::get_if<std::string>(&pValue)) pStore.SetString(pKey, *text);
}

// Exact float comparison: the store must hand back the same bits (NaN only has to stay NaN).
void ExpectSameFloat(float pActual, float pExpected) {
    // NaN compares unequal to itself, and its bit pattern is allowed to change, so it gets its own
    // check.
    if (std::isnan(pExpected)) {
        EXPECT_TRUE(std::isnan(pActual)) << pActual;
        return;
    }
    std::uint32_t actual = 0;
    std::uint32_t expected = 0;
    // Comparing the bits tells -0.0 from 0.0, which == treats as equal. memcpy reads them without
    // breaking the aliasing rules.
    std::memcpy(&actual, &pActual, sizeof(float));
    std::memcpy(&expected, &pExpected, sizeof(float));
    EXPECT_EQ(actual, expected) << pActual << " vs " << pExpected;
}

// Every getter must see the value under its own type and the caller's default under the others.
void ExpectHolds(const PrefsStore& pStore, const std::string& pKey, const Stored& pValue) {
    EXPECT_TRUE(pStore.HasKey(pKey));
    const int* number = std::get_if<int>(&pValue);
    const float* real = std::get_if<float>(&pValue);
    const std::string* text = std::get_if<std::string>(&pValue);
    // For the "Volume" case, written as 3 and then 0.75, GetInt must give -12345, GetFloat 0.75
    // and GetString "<no value>".
    EXPECT_EQ(pStore.GetInt(pKey, INT_DEFAULT), number ? *number : INT_DEFAULT);
    ExpectSameFloat(pStore.GetFloat(pKey, FLOAT_DEFAULT), real ? *real : FLOAT_DEFAULT);
    EXPECT_EQ(pStore.GetString(pKey, STRING_DEFAULT), text ? *text : std::string(STRING_DEFAULT));
}

// A key and the values written to it in turn. Writes must not be empty, because the round-trip
// test takes its last element.
struct WriteCase {
    const char* Name;
    std::string Key;
    std::vector<Stored> Writes; // in order; the last one is what the key must hold
};

const std::vector<WriteCase>& WriteCases() {
    // The type of each literal picks the setter: 1 is stored as an int, 0.f as a float, and text
    // is wrapped in std::string. The list is built on the first call and then shared, so calling
    // this inside a loop costs nothing extra.
    static const std::vector<WriteCase> CASES = {
        {"int", "Coins", {42}},
        {"negative int", "Offset", {-7}},
        {"int minimum", "Low", {std::numeric_limits<int>::min()}},
        {"int maximum", "High", {std::numeric_limits<int>::max()}},
        {"float", "MoveSpeed", {4.25f}},
        {"negative zero", "Zero", {-0.0f}},
        {"float with many digits", "Sensitivity", {0.1f}},
        {"smallest subnormal float", "Tiny", {std::numeric_limits<float>::denorm_min()}},
        {"largest float", "Huge", {std::numeric_limits<float>::max()}},
        {"infinity", "Inf", {-std::numeric_limits<float>::infinity()}},
        {"nan", "Nan", {std::numeric_limits<float>::quiet_NaN()}},
        {"string", "PlayerName", {std::string("Kicker")}},
        {"empty string", "Empty", {std::string()}},
        {"utf-8 string", "Locale", {std::string("\xC3\xBC\xC3\xB1\xC3\xAF \xE2\x9C\x93")}},
        {"string with nul byte", "Binary", {std::string("a\0b", 3)}},
        {"long string", "Blob", {std::string(200000, 'x')}},
        {"string that looks like a number", "Digits", {std::string("42")}},
        {"empty key", "", {5}},
        {"key with spaces and quotes", "it's a \"key\"", {1.5f}},
        {"int overwritten by int", "Level", {1, 2}},
        {"int replaced by float", "Volume", {3, 0.75f}},
        {"float replaced by string", "Quality", {0.5f, std::string("high")}},
        {"string replaced by int", "Mode", {std::string("fast"), 2}},
        {"int replaced by string of itself", "Count", {9, std::string("9")}},
        {"type replaced and replaced back", "Toggle", {1, std::string("on"), 0.f, 1}},
    };
    return CASES;
}

TEST(PrefsStoreValues, RoundTripInMemoryFileAndAfterReopen) {
    TempDir dir;
    for (std::size_t i = 0; i < WriteCases().size(); ++i) {
        const WriteCase& c = WriteCases()[i];
        SCOPED_TRACE(c.Name);
        const Stored& last = c.Writes.back();

        auto memory = PrefsStore::Open(PrefsStore::MEMORY_PATH);
        for (const Stored& value : c.Writes)
            Write(*memory, c.Key, value);
        ExpectHolds(*memory, c.Key, last);
        // Several writes to one key, even with different types, must still count as a single
        // entry.
        EXPECT_EQ(memory->Size(), 1u);

        // Each case gets its own file, so the entry count of 1 is not disturbed by keys from
        // earlier cases.
        const std::string path = dir.File("values-" + std::to_string(i) + ".db");
        {
            // The scope closes the store before the path is opened again, so the second check
            // reads what reached the file.
            auto store = PrefsStore::Open(path);
            ASSERT_TRUE(store->IsPersistent());
            for (const Stored& value : c.Writes)
                Write(*store, c.Key, value);
            ExpectHolds(*store, c.Key, last);
        }
        auto reopened = PrefsStore::Open(path);
        ExpectHolds(*reopened, c.Key, last);
        // A replaced value must not leave its old row behind.
        EXPECT_EQ(reopened->Size(), 1u);
    }
}

TEST(PrefsStoreValues, MissingKeysGiveDefaultsAndKeyFormsAgree) {
    auto store = PrefsStore::Open(PrefsStore::MEMORY_PATH);
    EXPECT_FALSE(store->HasKey("Absent"));
    EXPECT_EQ(store->GetInt("Absent", 3), 3);
    EXPECT_EQ(store->GetFloat("Absent", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("Absent", "fallback"), "fallback");
    EXPECT_EQ(store->Size(), 0u);

    // The same key through a literal, a std::string and a view that is not nul-terminated.
    const std::string owned = "MusicVolumeXYZ";
    // The view covers the 11 characters of "MusicVolume" and is followed by "XYZ", not by a nul.
    // Code that treated it as a C string would store the value under the full name, which the
    // HasKey(owned) check below would catch.
    store->SetFloat(std::string_view(owned).substr(0, 11), 0.3f);
    EXPECT_EQ(store->GetFloat("MusicVolume", 0.f), 0.3f);
    EXPECT_EQ(store->GetFloat(std::string("MusicVolume"), 0.f), 0.3f);
    EXPECT_FALSE(store->HasKey(owned));
    // One character short, to show that keys must match in full and not by prefix.
    EXPECT_FALSE(store->HasKey("MusicVolum"));
}

TEST(PrefsStoreValues, CachedReadsDoNotAllocate) {
    TempDir dir;
    auto store = PrefsStore::Open(dir.File("prefs.db"));
    // Keys longer than the small-string buffer: building a std::string from them would allocate.
    const char* floatKey = "Settings.Controls.MoveSpeed";
    const std::string intKey = "Settings.Progress.UnlockedLevels";
    store->SetFloat(floatKey, 5.5f);
    store->SetInt(intKey, 12);
    store->SetString("Settings.Profile.DisplayName", "kicker");

    // The counter covers the whole process, so the setup writes come before this snapshot and only
    // the reads stand between the two counts. Results go into locals because the EXPECT macros
    // could allocate on their own.
    const uint64_t before = test::AllocationCount();
    const float speed = store->GetFloat(floatKey, 0.f);
    const int levels = store->GetInt(std::string_view(intKey), 0);
    // Asking for an int where a string is stored, and for a key that was never written, takes the
    // default path, which must be free of allocations too.
    const int wrongType = store->GetInt("Settings.Profile.DisplayName", -1);
    const bool has = store->HasKey("Settings.Profile.DisplayName");
    const int missing = store->GetInt("Settings.Progress.NeverWrittenKey", -2);
    const uint64_t allocations = test::AllocationCount() - before;

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(speed, 5.5f);
    EXPECT_EQ(levels, 12);
    EXPECT_EQ(wrongType, -1);
    EXPECT_TRUE(has);
    EXPECT_EQ(missing, -2);
}

TEST(PrefsStoreValues, ManyKeysSurviveReopen) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const int count = 2000;
    {
        auto store = PrefsStore::Open(path);
        for (int i = 0; i < count; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 3 == 0) store->SetInt(key, i);
            // Dividing by 8 is exact in binary floating point for this range, for example 1999 / 8
            // = 249.875, so the check after reopening can compare for equality.
            if (i % 3 == 1) store->SetFloat(key, static_cast<float>(i) / 8.f);
            if (i % 3 == 2) store->SetString(key, "value " + std::to_string(i));
        }
    }
    auto store = PrefsStore::Open(path);
    // The keys are all different, so the count must be exactly 2000; a lost or doubled row stops
    // the test before 2000 separate checks report it.
    ASSERT_EQ(store->Size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string key = "key" + std::to_string(i);
        SCOPED_TRACE(key);
        if (i % 3 == 0) {
            EXPECT_EQ(store->GetInt(key, -1), i);
        } else if (i % 3 == 1) {
            EXPECT_EQ(store->GetFloat(key, -1.f), static_cast<float>(i) / 8.f);
        } else {
            EXPECT_EQ(store->GetString(key, ""), "value " + std::to_string(i));
        }
    }
}

// Runs each test twice, once on the same open store and once with the store closed and reopened at
// every Reopen call.
class PrefsStoreKeys : public ::testing::TestWithParam<bool> {
protected:
    // Reopens the file-backed store when the parameter asks for it, so every expectation is checked
    // against what was written to disk as well as against the cache.
    void Reopen() {
        if (!GetParam()) return;
        // Released before the new open: in a plain assignment the right-hand side runs first, and
        // both stores would have the file open at the same time.
        mStore.reset();
        mStore = PrefsStore::Open(mPath);
    }

    // The order of these members matters. Each initializer uses the one before it, and destruction
    // runs in reverse, so the store is closed before its directory object goes away.
    TempDir mDir;
    std::string mPath = mDir.File("prefs.db");
    std::unique_ptr<PrefsStore> mStore = PrefsStore::Open(mPath);
};

TEST_P(PrefsStoreKeys, DeleteKeyRemovesOnlyThatKey) {
    mStore->SetInt("A", 1);
    mStore->SetFloat("B", 2.f);
    mStore->SetString("C", "three");
    mStore->DeleteKey("B");
    // Deleting a key that was never set must leave the other entries alone; the size check below
    // expects exactly A and C.
    mStore->DeleteKey("NeverSet");
    Reopen();

    EXPECT_FALSE(mStore->HasKey("B"));
    EXPECT_EQ(mStore->GetFloat("B", -1.f), -1.f);
    EXPECT_EQ(mStore->GetInt("A", 0), 1);
    EXPECT_EQ(mStore->GetString("C", ""), "three");
    EXPECT_EQ(mStore->Size(), 2u);

    // A deleted key can be written again, with any type.
    mStore->SetString("B", "back");
    Reopen();
    EXPECT_EQ(mStore->GetString("B", ""), "back");
}

TEST_P(PrefsStoreKeys, DeleteAllClearsCacheAndFile) {
    for (int i = 0; i < 20; ++i)
        mStore->SetInt("k" + std::to_string(i), i);
    mStore->DeleteAll();
    // Straight after the call the cache must already be empty, before any reopen.
    EXPECT_EQ(mStore->Size(), 0u);
    EXPECT_FALSE(mStore->HasKey("k0"));
    EXPECT_EQ(mStore->GetInt("k5", -1), -1);
    Reopen();
    EXPECT_EQ(mStore->Size(), 0u);
    EXPECT_FALSE(mStore->HasKey("k19"));

    // Clearing must remove the entries but leave a store that still accepts writes and saves them
    // to the file.
    mStore->SetInt("after", 7);
    Reopen();
    EXPECT_EQ(mStore->GetInt("after", 0), 7);
    EXPECT_EQ(mStore->Size(), 1u);
}

TEST_P(PrefsStoreKeys, SaveKeepsValuesAndStoreUsable) {
    mStore->SetInt("Before", 1);
    mStore->Save();
    // Written after a Save, to show that saving does not end the store's use.
    mStore->SetInt("After", 2);
    mStore->Save();
    Reopen();
    EXPECT_EQ(mStore->GetInt("Before", 0), 1);
    EXPECT_EQ(mStore->GetInt("After", 0), 2);
}

// Bool() supplies false and true. The lambda turns them into readable test name suffixes, so a
// failure seen only under "Reopened" points at the file and not at the cache.
INSTANTIATE_TEST_SUITE_P(CacheAndFile, PrefsStoreKeys, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                             return pInfo.param ? "Reopened" : "SameStore";
                         });

TEST(PrefsStoreMemory, MemoryPathsKeepValuesWithoutAFile) {
    for (const char* path : {PrefsStore::MEMORY_PATH, ""}) {
        SCOPED_TRACE(std::string("path '") + path + "'");
        LogCapture log;
        auto store = PrefsStore::Open(path);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(store->Path(), PrefsStore::MEMORY_PATH);
        store->SetInt("Coins", 5);
        // Save has no file to write to here, and must neither report an error nor lose the value.
        store->Save();
        EXPECT_EQ(store->GetInt("Coins", 0), 5);
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
        // A second in-memory store starts empty: nothing is shared behind the scenes.
        EXPECT_FALSE(PrefsStore::Open(path)->HasKey("Coins"));
    }
}

// Runs SQL on the store's file through a second connection, the way another process could.
void ExecOnFile(const std::string& pPath, const char* pSql) {
    // The connection is opened and closed within the call, so it holds no lock on the file when
    // the store makes its next write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(pPath.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, pSql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(PrefsStoreWriteFailure, FailedWritesLogKeepCacheAndRetry) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto store = PrefsStore::Open(path);
    // Written while the table still exists, so this value is in both the cache and the file before
    // the failures begin.
    store->SetInt("Kept", 1);
    // Dropping the table under the open store makes every later write fail inside SQLite.
    ExecOnFile(path, "DROP TABLE prefs");

    {
        LogCapture log;
        store->SetInt("Coins", 10);
        store->SetString("Name", "kicker");
        // One error line per failed write, each naming its key in quotes.
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
        EXPECT_EQ(log.Count("'Coins'"), 1);
        EXPECT_EQ(log.Count("'Name'"), 1);
        EXPECT_TRUE(log.Contains(path));
        // A failed write must still update the cache, so the running program sees its own values.
        EXPECT_EQ(store->GetInt("Coins", 0), 10);
        EXPECT_EQ(store->GetString("Name", ""), "kicker");
        EXPECT_EQ(store->GetInt("Kept", 0), 1);

        // The file never got the value, so writing the same value again must try again, not be skipped.
        store->SetInt("Coins", 10);
        // One line from the first attempt and one from the repeat. A store that compared only with
        // its cache would skip the second write and the count would stay at 1.
        EXPECT_EQ(log.Count("'Coins'"), 2);

        // The delete fails in the file and is logged, yet the key must disappear from the cache.
        store->DeleteKey("Kept");
        EXPECT_EQ(log.Count("'Kept'"), 1);
        EXPECT_FALSE(store->HasKey("Kept"));
    }

    // The new table has to match the layout the store's statements expect, because the store stays
    // open across the change and is not told about it.
    ExecOnFile(
        path,
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
    {
        LogCapture log;
        // The same value a third time. With the table back, the write must succeed without a
        // reopen.
        store->SetInt("Coins", 10);
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
    // Closing the store drops its cache, so the 10 found after reopening proves that the last
    // write reached the file.
    store.reset();
    auto reopened = PrefsStore::Open(path);
    EXPECT_EQ(reopened->GetInt("Coins", 0), 10);
}

} // namespace
} // namespace rk
