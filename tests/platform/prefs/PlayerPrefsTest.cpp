/*
 * Exercises the static PlayerPrefs calls against whichever PrefsStore is current: a non-persistent
 * one before Open, after Close and after Use(nullptr), or a file-backed one installed by Open or
 * Use. That current store is shared by the whole process, so the fixture closes it around each
 * test. The tests switch stores and check which values stay visible, which reach the file and
 * which are left behind.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

using test::TempDir;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The current store outlives a test body, so it is closed on both sides; values set by one
    // test would otherwise be visible to the next.
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }
};

TEST_F(PlayerPrefsTest, WorksBeforeAnythingIsOpened) {
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("MoveSpeed"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));

    PlayerPrefs::SetInt("Coins", 12);
    PlayerPrefs::SetFloat("MoveSpeed", 3.5f);
    PlayerPrefs::SetString("Name", "kicker");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("MoveSpeed"), 3.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "kicker");
    // "Name" holds a string, so the int getter returns the passed 5 instead of trying to convert.
    EXPECT_EQ(PlayerPrefs::GetInt("Name", 5), 5);
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    PlayerPrefs::DeleteKey("Coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
    EXPECT_EQ(PlayerPrefs::Store().Size(), 0u);
}

TEST_F(PlayerPrefsTest, OpenedStorePersistsAcrossCloseAndReopen) {
    TempDir dir;
    const std::string path = dir.File("data/prefs.db");
    PlayerPrefs::SetInt("BeforeOpen", 1);

    PlayerPrefs::Open(path);
    EXPECT_TRUE(PlayerPrefs::Store().IsPersistent());
    EXPECT_EQ(PlayerPrefs::Store().Path(), path);
    // Values set on the placeholder store are not carried into the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("BeforeOpen"));
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetString("Name", "kicker");
    PlayerPrefs::Close();

    // After Close the file's values are out of reach and a non-persistent store answers again.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());

    PlayerPrefs::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "kicker");
    // Reopening the path that is already open must hand over cleanly too.
    PlayerPrefs::SetInt("Level", 5);
    PlayerPrefs::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
}

TEST_F(PlayerPrefsTest, UseRoutesCallsToTheGivenStore) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto store = PrefsStore::Open(path);
    store->SetFloat("MoveSpeed", 2.f);
    // Use takes over the unique_ptr, so this pointer is kept to prove that later calls land in the
    // same object. It is not touched again once Use(nullptr) has replaced the store.
    PrefsStore* raw = store.get();

    PlayerPrefs::Use(std::move(store));
    EXPECT_EQ(&PlayerPrefs::Store(), raw);
    EXPECT_EQ(PlayerPrefs::GetFloat("MoveSpeed"), 2.f);
    PlayerPrefs::SetInt("Coins", 30);
    EXPECT_EQ(raw->GetInt("Coins", 0), 30);

    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());

    auto reopened = PrefsStore::Open(path);
    EXPECT_EQ(reopened->GetInt("Coins", 0), 30);
    EXPECT_EQ(reopened->GetFloat("MoveSpeed", 0.f), 2.f);
}

TEST_F(PlayerPrefsTest, UnusablePathStillGivesAWorkingStore) {
    TempDir dir;
    // A regular file sits where the path needs a directory, so no database can be created beneath
    // it.
    test::WriteBytes(dir.File("file"), "x");
    LogCapture log;
    PlayerPrefs::Open(dir.File("file/prefs.db"));
    EXPECT_TRUE(log.Contains("kept in memory only"));
    PlayerPrefs::SetInt("Coins", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
}

} // namespace
} // namespace rk
