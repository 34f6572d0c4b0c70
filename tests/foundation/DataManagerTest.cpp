/*
 * Checks how DataManager encodes lists, booleans, numbers and text in PlayerPrefs and what it
 * returns for absent or unreadable entries. Many tests write through one of the two and read
 * through the other, which pins the stored form and not just the round trip. Each fixture test
 * gets a new engine and an in-memory store, while the cases of a table share that store and
 * overwrite one key. The PrefKeysTest cases at the end need neither and check the key names and
 * the key table.
 */
#include "foundation/DataManager.h"
#include "foundation/EngineTest.h"
#include "foundation/PrefKeys.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;
using rk::PlayerPrefs;

class DataManagerTest : public test::EngineTest {
protected:
    // Fetches the instance on every call, because its object belongs to an engine that is replaced
    // for each test. The result is dereferenced unchecked, so an instance has to be available.
    DataManager& Data() { return *DataManager::Instance(); }
};

TEST_F(DataManagerTest, IsASceneSurvivingSingleton) {
    DataManager* data = DataManager::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->gameObject()->name(), "MonoSingleton:DataManager");
    // Membership of the persistent scene, not the active one, is what lets the object outlast a
    // scene change.
    EXPECT_EQ(data->gameObject()->scene(), Engine().PersistentScene());
    EXPECT_EQ(DataManager::Instance(), data);
}

TEST_F(DataManagerTest, GetListSplitsAtEveryComma) {
    struct Case {
        const char* Stored;
        List Expected;
    };
    // A text with n commas gives n + 1 elements, so "3,,5" gives three and "," gives two empty
    // ones. The empty text is the exception: it gives no elements, not a single empty one.
    const Case cases[] = {
        {"", {}},
        {"0", {"0"}},
        {"3,,5", {"3", "", "5"}},
        {",", {"", ""}},
        {"1,2,", {"1", "2", ""}},
        {",7", {"", "7"}},
        {"0,4,11", {"0", "4", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        PlayerPrefs::SetString(PrefKeys::UNLOCKED_ROLE_IDS, c.Stored);
        // A stored entry wins over the default, also when it is empty.
        EXPECT_EQ(Data().GetList(PrefKeys::UNLOCKED_ROLE_IDS, "9"), c.Expected);
    }
}

TEST_F(DataManagerTest, GetListOfAnAbsentKeySplitsTheDefault) {
    struct Case {
        const char* Default;
        List Expected;
    };
    // data() passes a bare pointer, so the second row relies on the default being null-terminated.
    const Case cases[] = {
        {"", {}},
        {PrefKeys::UNLOCKED_ROLE_IDS_DEFAULT.data(), {"0"}},
        {"0,4", {"0", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Default);
        EXPECT_EQ(Data().GetList(PrefKeys::UNLOCKED_ROLE_IDS, c.Default), c.Expected);
    }
    // Leaving the default out means an empty list. The HasKey check that follows shows that
    // reading does not write a default into the store.
    EXPECT_EQ(Data().GetList(PrefKeys::UNLOCKED_ROLE_IDS), List{});
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::UNLOCKED_ROLE_IDS));
}

TEST_F(DataManagerTest, SetListJoinsWithCommasAndReadsBack) {
    struct Case {
        List Written;
        const char* Stored;
        List ReadBack;
    };
    const Case cases[] = {
        {{}, "", {}},
        {{"0"}, "0", {"0"}},
        {{"3", "", "5"}, "3,,5", {"3", "", "5"}},
        {{"0", "2", "1"}, "0,2,1", {"0", "2", "1"}},
        {{"", ""}, ",", {"", ""}},
        // A lone empty element is stored as the empty string, which reads back as no elements.
        {{""}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        Data().SetList(PrefKeys::UNLOCKED_ROLE_IDS, c.Written);
        // The marker default tells a stored empty string from a missing key: writing an empty list
        // must leave an entry behind, which then wins over the "0" passed to GetList.
        EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::UNLOCKED_ROLE_IDS, "<absent>"), c.Stored);
        EXPECT_EQ(Data().GetList(PrefKeys::UNLOCKED_ROLE_IDS, "0"), c.ReadBack);
    }
}

TEST_F(DataManagerTest, BoolIsTheIntegerOneAndNothingElse) {
    struct Case {
        const char* Name;
        std::function<void(DataManager&)> Write;
        // Expected from GetInt with a default of 7, so 7 here means that the entry exists but does
        // not hold an integer.
        int AsInt;
        bool AsBool;
    };
    // The lambdas in the table hold this string by reference, so it has to live as long as they
    // are called.
    const std::string key(KeyName(DataKey::ToggleSound));
    const Case cases[] = {
        {"SetBool(true)", [&](DataManager& d) { d.SetBool(key, true); }, 1, true},
        {"SetBool(false)", [&](DataManager& d) { d.SetBool(key, false); }, 0, false},
        {"SetInt(1)", [&](DataManager& d) { d.SetInt(key, 1); }, 1, true},
        {"SetInt(2)", [&](DataManager& d) { d.SetInt(key, 2); }, 2, false},
        {"SetInt(-1)", [&](DataManager& d) { d.SetInt(key, -1); }, -1, false},
        {"SetStr(\"1\")", [&](DataManager& d) { d.SetStr(key, "1"); }, 7, false},
        {"SetFloat(1)", [&](DataManager& d) { d.SetFloat(key, 1.f); }, 7, false},
    };
    // Only meaningful before the first write: an absent key reads as false.
    EXPECT_FALSE(Data().GetBool(key));
    // Every case overwrites the same key, also across types. After SetInt(-1) the SetStr case must
    // read 7, not a leftover -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Write(Data());
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(Data().GetInt(key, 7), c.AsInt);
        EXPECT_EQ(Data().GetBool(key), c.AsBool);
    }
}

TEST_F(DataManagerTest, IntFloatAndStringReadTheStoreOrTheDefault) {
    const std::string_view speed = KeyName(ValueKey::MoveSpeed);
    EXPECT_EQ(Data().GetFloat(speed), 0.f);
    Data().SetFloat(speed, PrefKeys::MOVE_SPEED_BUILD_DEFAULT);
    // 3.5 has an exact float representation, so comparing without a tolerance is sound.
    EXPECT_EQ(Data().GetFloat(speed), 3.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(speed), 3.5f);

    // An absent key gives the caller's default, or 0 when none is passed. Once 12 is stored, the
    // same default has to lose.
    EXPECT_EQ(Data().GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT), 1);
    EXPECT_EQ(Data().GetInt(PrefKeys::CURRENT_ROLE_ID), 0);
    Data().SetInt(PrefKeys::CURRENT_LEVEL, 12);
    EXPECT_EQ(Data().GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT), 12);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL), 12);

    EXPECT_EQ(Data().GetStr("Nickname"), "");
    EXPECT_EQ(Data().GetStr("Nickname", "kicker"), "kicker");
    Data().SetStr("Nickname", "rook");
    EXPECT_EQ(Data().GetStr("Nickname", "kicker"), "rook");
    EXPECT_EQ(PlayerPrefs::GetString("Nickname"), "rook");
}

TEST_F(DataManagerTest, NothingIsCachedInFrontOfTheStore) {
    Data().SetInt(PrefKeys::CURRENT_LEVEL, 4);
    // Changes the entry behind DataManager's back; a cached copy would still answer 4.
    PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, 9);
    EXPECT_EQ(Data().GetInt(PrefKeys::CURRENT_LEVEL, 1), 9);
    Data().SetBool(PrefKeys::FIRST_IN, true);
    // Removes the integer and the boolean together, so both reads below have to fall back to their
    // defaults.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(Data().GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT), 1);
    EXPECT_FALSE(Data().GetBool(PrefKeys::FIRST_IN));
}

TEST_F(DataManagerTest, LongIsStoredAsDecimalTextAndReadsBack) {
    struct Case {
        int64_t Value;
        const char* Text;
    };
    // 1234567890123 does not fit in 32 bits and the largest int64_t has no exact double, so a
    // detour through either type would fail here.
    const Case cases[] = {
        {-5, "-5"},
        {0, "0"},
        {1234567890123, "1234567890123"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    // Opened outside the loop so that it also covers the absent-key reads further down: a missing
    // entry is not an error.
    rk::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Data().SetLong("LastRewardTime", c.Value);
        EXPECT_EQ(PlayerPrefs::GetString("LastRewardTime"), c.Text);
        // 77 is none of the table's values, so a failed read cannot pass for a good one.
        EXPECT_EQ(Data().GetLong("LastRewardTime", 77), c.Value);
    }
    EXPECT_EQ(Data().GetLong("NeverWritten"), 0);
    EXPECT_EQ(Data().GetLong("NeverWritten", -7), -7);
    EXPECT_FALSE(PlayerPrefs::HasKey("NeverWritten"));
    EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty());
}

TEST_F(DataManagerTest, LongParsesSignedDecimalTextOnly) {
    struct Case {
        const char* Stored;
        bool Valid;
        int64_t Value;
    };
    // One sign directly before the digits, surrounding spaces and leading zeros are accepted.
    // Empty text is an error here, unlike an absent key. The last two rows lie one beyond each end
    // of int64_t and must be rejected, not wrapped or clamped.
    const Case cases[] = {
        {"42", true, 42},
        {"+12", true, 12},
        {" -8 ", true, -8},
        {"007", true, 7},
        {"", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"+-3", false, 0},
        {"- 3", false, 0},
        {"0x10", false, 0},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
    };
    // Differs from every value in the table, so reading 99 can only mean the fallback.
    constexpr int64_t FALLBACK = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.Stored + "'");
        PlayerPrefs::SetString("SavedTicks", c.Stored);
        // A new capture per case, opened after the write, so that the count of one error belongs
        // to this read alone.
        rk::LogCapture log;
        const int64_t read = Data().GetLong("SavedTicks", FALLBACK);
        const std::vector<std::string> errors = log.Texts(rk::LogLevel::Error);
        if (c.Valid) {
            EXPECT_EQ(read, c.Value);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(read, FALLBACK);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("SavedTicks"), std::string::npos) << errors[0];
        }
    }
}

TEST(PrefKeysTest, EnumeratorsAreTheirOwnKeys) {
    struct Case {
        std::string_view Key;
        const char* EnumeratorName;
    };
    // The casts make values outside the named enumerators, for which KeyName has to return an
    // empty name.
    const Case cases[] = {
        {KeyName(DataKey::ToggleSound), "ToggleSound"}, {KeyName(DataKey::ToggleVibrate), "ToggleVibrate"},
        {KeyName(ToggleKey::LockEnemy), "LockEnemy"},   {KeyName(ToggleKey::BulletTime), "BulletTime"},
        {KeyName(ValueKey::MoveSpeed), "MoveSpeed"},    {KeyName(static_cast<DataKey>(7)), ""},
        {KeyName(static_cast<ToggleKey>(-1)), ""},      {KeyName(static_cast<ValueKey>(3)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Key, c.EnumeratorName);
    // The numbers are pinned apart from the names, so renumbering these enumerators fails even if
    // their keys stay the same.
    EXPECT_EQ(static_cast<int32_t>(DataKey::ToggleVibrate), 1);
    EXPECT_EQ(static_cast<int32_t>(ToggleKey::BulletTime), 1);
}

TEST(PrefKeysTest, KeyTableIsUniqueAndLeavesTheBridgePrefixFree) {
    // Holds views, not copies, so the key texts in the table have to outlive the set.
    std::set<std::string_view> seen;
    for (const PrefKeys::Entry& entry : PrefKeys::ALL) {
        EXPECT_FALSE(entry.Key.empty());
        EXPECT_TRUE(seen.insert(entry.Key).second) << "duplicate key " << entry.Key;
        EXPECT_FALSE(entry.Key.starts_with(PrefKeys::SDK_RESERVED_PREFIX)) << entry.Key;
    }
    // Every enumerator key is in the table with the encoding its users expect.
    struct Expected {
        std::string_view Key;
        PrefKind Kind;
    };
    for (const Expected& e : {Expected{KeyName(DataKey::ToggleSound), PrefKind::Bool},
                              Expected{KeyName(DataKey::ToggleVibrate), PrefKind::Bool},
                              Expected{KeyName(ToggleKey::LockEnemy), PrefKind::Bool},
                              Expected{KeyName(ToggleKey::BulletTime), PrefKind::Bool},
                              Expected{KeyName(ValueKey::MoveSpeed), PrefKind::Float}}) {
        bool found = false;
        for (const PrefKeys::Entry& entry : PrefKeys::ALL)
            if (entry.Key == e.Key) {
                // The search goes on after a match, so each entry with this key has its kind
                // checked. The flag tells a missing key from one with the wrong kind.
                found = true;
                EXPECT_EQ(entry.Kind, e.Kind) << e.Key;
            }
        EXPECT_TRUE(found) << e.Key;
    }
}

} // namespace
