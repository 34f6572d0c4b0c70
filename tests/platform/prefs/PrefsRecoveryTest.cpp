/*
 * Checks what PrefsStore::Open does with a path it cannot simply use, and what is left on disk
 * after a writer is killed. Bad files are built by the table of damage cases, opened, and then
 * looked for under their aside name with unchanged bytes, while a fresh store takes over the path.
 * Files that are merely empty or locked must stay where they are, and a location that cannot hold
 * a file must give a working in-memory store. The crash test forks a writer, kills it once it
 * reports that its writes are done, and reads the values back in the parent.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Fills the buffer from the top byte of a 32-bit linear congruential generator. Unsigned
// arithmetic wraps by definition, so a given seed yields the same bytes on each run and a failing
// case can be repeated; different seeds keep the files of one case distinguishable.
std::string Garbage(std::size_t pSize, std::uint32_t pSeed) {
    std::string bytes(pSize, '\0');
    for (char& byte : bytes) {
        pSeed = pSeed * 1664525u + 1013904223u;
        byte = static_cast<char>(pSeed >> 24);
    }
    return bytes;
}

// Runs SQL through a plain SQLite connection, bypassing PrefsStore. It returns void because the
// ASSERT macros leave the function with a bare return. The message from sqlite3_exec is allocated
// by SQLite and has to go back through sqlite3_free, which accepts null when there was no error.
void RunSql(const std::string& pPath, const char* pSql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(pPath.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, pSql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real, closed store with enough rows to span many pages.
void MakeStore(const std::string& pPath) {
    auto store = PrefsStore::Open(pPath);
    ASSERT_TRUE(store->IsPersistent());
    for (int i = 0; i < 300; ++i)
        store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// True for "prefs.db.corrupt-YYYYmmdd-HHMMSS", optionally followed by "-<n>".
bool IsAsideName(std::string_view pName) {
    // The two lambdas below consume pName from the front as they match. For
    // "prefs.db.corrupt-12345678-123456-2" the prefix goes first, then eight digits, a dash and
    // six digits, which leaves "-2" for the final check.
    constexpr std::string_view PREFIX = "prefs.db.corrupt-";
    if (!pName.starts_with(PREFIX)) return false;
    pName.remove_prefix(PREFIX.size());
    auto digits = [&](std::size_t pCount) {
        // Checked before indexing, so a name that is too short is rejected instead of being read
        // past its end.
        if (pName.size() < pCount) return false;
        for (std::size_t i = 0; i < pCount; ++i)
            if (!std::isdigit(static_cast<unsigned char>(pName[i]))) return false;
        pName.remove_prefix(pCount);
        return true;
    };
    auto dash = [&] {
        if (pName.empty() || pName.front() != '-') return false;
        pName.remove_prefix(1);
        return true;
    };
    if (!digits(8) || !dash() || !digits(6)) return false;
    if (pName.empty()) return true;
    // The rest must be a dash and at least one digit. This is also what keeps journal files out:
    // for a trailing "-wal" the dash matches, but "wal" fails the digit test.
    return dash() && !pName.empty() && digits(pName.size());
}

// Main files moved aside in pDir, without their journal files.
std::vector<std::string> AsideFiles(const fs::path& pDir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(pDir)) {
        if (IsAsideName(entry.path().filename().string())) found.push_back(entry.path().string());
    }
    return found;
}

// One way to ruin a store. The recovery test runs Damage on a path in a new directory, then
// expects a single error line containing Reason.
struct DamageCase {
    const char* Name;
    std::function<void(const std::string&)> Damage; // turns the file at the path into a bad store
    const char* Reason;                             // what the error line must say about the file
};

const std::vector<DamageCase>& DamageCases() {
    static const std::vector<DamageCase> CASES = {
        {"garbage bytes", [](const std::string& pPath) { WriteBytes(pPath, Garbage(16384, 1)); },
         "could not be read"},
        {"garbage with stale journal files",
         [](const std::string& pPath) {
             WriteBytes(pPath, Garbage(8192, 2));
             WriteBytes(pPath + "-wal", Garbage(4128, 3));
             WriteBytes(pPath + "-shm", Garbage(32768, 4));
         },
         "could not be read"},
        {"database header followed by garbage",
         [](const std::string& pPath) {
             MakeStore(pPath);
             std::string bytes = ReadBytes(pPath);
             // The first 100 bytes, SQLite's database header, stay intact, so the file still looks
             // like a database until its pages are read. The noise is exactly as long as the rest,
             // which keeps the file size unchanged.
             const std::string noise = Garbage(bytes.size() - 100, 5);
             bytes.replace(100, noise.size(), noise);
             WriteBytes(pPath, bytes);
         },
         "could not be read"},
        {"overwritten table pages",
         [](const std::string& pPath) {
             MakeStore(pPath);
             std::string bytes = ReadBytes(pPath);
             // The overwrite covers bytes 4096 to 12287, so the file must be longer than 12288
             // bytes for the damage to lie inside it and leave its length alone. The header in the
             // first 4096 bytes is not touched.
             ASSERT_GT(bytes.size(), 3u * 4096u);
             bytes.replace(4096, 2 * 4096, std::string(2 * 4096, '\xAB'));
             WriteBytes(pPath, bytes);
         },
         "could not be read"},
        {"broken free-page list behind readable rows",
         [](const std::string& pPath) {
             MakeStore(pPath);
             // The header's free-list fields point at a live table page: rows still read, the check fails.
             std::string bytes = ReadBytes(pPath);
             const char freelist[8] = {0, 0, 0, 2, 0, 0, 0, 5};
             // Replaces eight bytes with eight, so nothing after the header shifts and the rows
             // remain readable.
             bytes.replace(32, sizeof(freelist), freelist, sizeof(freelist));
             WriteBytes(pPath, bytes);
         },
         "failed its integrity check"},
        {"another program's database",
         [](const std::string& pPath) { RunSql(pPath, "CREATE TABLE scores(x)"); },
         "is not a preference store"},
        {"layout from a newer build",
         [](const std::string& pPath) {
             MakeStore(pPath);
             RunSql(pPath, "PRAGMA user_version=99");
         },
         "unknown layout version 99"},
        {"newer layout still in the journal",
         [](const std::string& pPath) {
             MakeStore(pPath);
             // Leaves the change in the -wal file: merging it while rejecting the file would alter the
             // bytes that are supposed to be kept.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(pPath.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=98", nullptr, nullptr, nullptr), SQLITE_OK);
             // Closing the last connection normally merges the journal into the database and
             // deletes it. Switching that off leaves the version change in the -wal file alone.
             sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             sqlite3_close(db);
             ASSERT_TRUE(fs::exists(pPath + "-wal"));
         },
         "unknown layout version 98"},
        {"store without its table",
         [](const std::string& pPath) {
             MakeStore(pPath);
             RunSql(pPath, "DROP TABLE prefs");
         },
         "unreadable table"},
    };
    return CASES;
}

TEST(PrefsStoreRecovery, DamagedFilesAreRenamedAsideAndReplaced) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        c.Damage(path);
        // Taken after the damage, since these are the bytes that the renamed file has to keep.
        const std::string before = ReadBytes(path);
        ASSERT_FALSE(before.empty());
        // Journal files exist for some cases only, so the ones present are recorded here and
        // looked for again after the open.
        std::vector<std::pair<std::string, std::string>> sideFiles;
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(path + suffix)) sideFiles.emplace_back(suffix, ReadBytes(path + suffix));
        }

        LogCapture log;
        auto store = PrefsStore::Open(path);

        const std::vector<std::string> aside = AsideFiles(dir.Path());
        // An ASSERT, because aside[0] is used from here on.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == before);
        for (const auto& [suffix, bytes] : sideFiles) {
            SCOPED_TRACE(suffix);
            // SQLite rebuilds the -shm index whenever it opens a file, so only the journal keeps its bytes.
            EXPECT_TRUE(fs::exists(aside[0] + suffix));
            if (suffix == "-wal") {
                EXPECT_TRUE(ReadBytes(aside[0] + suffix) == bytes);
            }
            // The fresh store is still open and may have journal files of its own under these
            // names, so contents are compared rather than existence.
            EXPECT_FALSE(ReadBytes(path + suffix) == bytes) << "left next to the fresh store";
        }

        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        // One damaged file must give exactly one error line, and that line alone has to name the
        // path, the aside file, the reason and the outcome.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.Reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("fresh store"), std::string::npos) << errors[0];

        EXPECT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), path);
        EXPECT_EQ(store->Size(), 0u);
        store->SetInt("AfterRecovery", 77);
        // The store is closed first, so the 77 read below has to come from the file and not from
        // this object's cache.
        store.reset();

        LogCapture reopenLog;
        auto reopened = PrefsStore::Open(path);
        EXPECT_EQ(reopened->GetInt("AfterRecovery", 0), 77);
        EXPECT_TRUE(reopenLog.Texts(LogLevel::Error).empty());
        // Still the one file from the first open: the replacement was accepted as a good store and
        // not moved aside in turn.
        EXPECT_EQ(AsideFiles(dir.Path()).size(), 1u);
    }
}

TEST(PrefsStoreRecovery, RepeatedDamageKeepsEveryAsideFile) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const std::string first = Garbage(5000, 10);
    const std::string second = Garbage(6000, 11);

    WriteBytes(path, first);
    // The returned store is a temporary that is destroyed at the end of the statement, so the path
    // is closed before the second garbage is written over it.
    PrefsStore::Open(path);
    WriteBytes(path, second);
    PrefsStore::Open(path);

    std::vector<std::string> contents;
    for (const std::string& aside : AsideFiles(dir.Path()))
        contents.push_back(ReadBytes(aside));
    // Both renames can fall within the same second and so share a time stamp. Two surviving files
    // show that the second rename did not overwrite the first.
    ASSERT_EQ(contents.size(), 2u);
    // Directory iteration has no defined order, so either arrangement is accepted.
    EXPECT_TRUE((contents[0] == first && contents[1] == second) ||
                (contents[0] == second && contents[1] == first));
}

TEST(PrefsStoreRecovery, DirectoryAtThePathIsRenamedAside) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    fs::create_directory(path);
    // The file inside shows that the directory is moved with its contents, not emptied or deleted.
    WriteBytes(path + "/keep.txt", "mine");

    LogCapture log;
    auto store = PrefsStore::Open(path);
    const std::vector<std::string> aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0] + "/keep.txt"), "mine");
    EXPECT_EQ(log.Count("renamed it to"), 1);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(PrefsStoreRecovery, UsableFilesAreLeftInPlace) {
    TempDir dir;
    const std::string emptyPath = dir.File("empty.db");
    WriteBytes(emptyPath, "");
    const std::string lockedPath = dir.File("locked.db");
    {
        // The scope closes this store, so the file holds Coins = 3 and is free to be locked by the
        // other connection.
        auto store = PrefsStore::Open(lockedPath);
        store->SetInt("Coins", 3);
    }

    {
        // An empty file is what an interrupted first start leaves: it becomes the store, silently.
        LogCapture log;
        auto store = PrefsStore::Open(emptyPath);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }

    // Another process holding the file locked says nothing about its contents: it must not be moved.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(lockedPath.c_str(), &other), SQLITE_OK);
    // WHERE 0 matches no row, so this takes the lock without altering the contents that are
    // checked at the end.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM prefs WHERE 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        auto store = PrefsStore::Open(lockedPath);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(log.Count("kept in memory only"), 1);
        // Goes to the in-memory fallback. The final check still finds 3 in the file, which proves
        // that this 4 was not written through.
        store->SetInt("Coins", 4);
        EXPECT_EQ(store->GetInt("Coins", 0), 4);
    }
    // Ends the transaction and gives up the lock; the last open below has to get a persistent
    // store again.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    auto store = PrefsStore::Open(lockedPath);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Coins", 0), 3);
}

TEST(PrefsStoreRecovery, UnusableLocationFallsBackToMemory) {
    TempDir dir;
    const std::string blocker = dir.File("blocker");
    WriteBytes(blocker, "not a directory");
    // A regular file blocks both paths: in the first it is the direct parent, in the second it
    // stands above directories that would have to be created.
    const std::vector<std::string> paths = {blocker + "/prefs.db", blocker + "/deeper/still/prefs.db"};

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LogCapture log;
        auto store = PrefsStore::Open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(store->Path(), PrefsStore::MEMORY_PATH);
        // The path may appear in more than one line, but the fallback itself must be announced
        // exactly once.
        EXPECT_GE(log.Count(path), 1);
        EXPECT_EQ(log.Count("kept in memory only"), 1);

        store->SetFloat("MoveSpeed", 6.5f);
        store->SetString("Name", "kicker");
        store->Save();
        EXPECT_EQ(store->GetFloat("MoveSpeed", 0.f), 6.5f);
        EXPECT_EQ(store->GetString("Name", ""), "kicker");
        // The blocking file belongs to someone else, so it must be neither replaced nor changed.
        EXPECT_EQ(ReadBytes(blocker), "not a directory");
    }
}

TEST(PrefsStoreCrash, WritesSurviveSigkillOfTheWriter) {
    TempDir dir;
    const std::string path = dir.File("data/prefs.db");
    // The child uses this pipe to say that its writes are done; killing it before that byte
    // arrives would make the result depend on timing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        auto store = PrefsStore::Open(path);
        // The writes cover an overwrite, a change of type and a deletion, so recovery has to
        // replay the final state and not just plain inserts.
        store->SetInt("Level", 7);
        store->SetInt("Level", 8);
        store->SetFloat("MoveSpeed", 4.5f);
        store->SetString("Name", "kicker");
        store->SetInt("Name2", 1);
        store->SetString("Name2", "replaced");
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
        const char status = store->IsPersistent() ? 'y' : 'n';
        // The byte reports whether the store is file-backed, since an in-memory fallback would
        // have nothing to recover. The child must not return into the test framework, so a failed
        // write ends it with _exit, which also skips destructors.
        if (write(ready[1], &status, 1) != 1) _exit(1);
        // Wait with the store open and nothing flushed until the parent kills us.
        for (;;)
            pause();
    }

    // The parent has to drop its own write end. With it open, the read below would wait forever if
    // the child died without writing; now it returns 0 instead.
    close(ready[1]);
    char status = 0;
    const ssize_t got = read(ready[0], &status, 1);
    close(ready[0]);
    // Killed and reaped before the read result is checked, so a failed check cannot leave the
    // child paused forever. Waiting also ensures that the writer is gone before the file is opened
    // again.
    kill(child, SIGKILL);
    int waitStatus = 0;
    ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(status, 'y');
    ASSERT_TRUE(WIFSIGNALED(waitStatus));
    EXPECT_EQ(WTERMSIG(waitStatus), SIGKILL);
    // The writer died with its journal unmerged, so the values below come from journal recovery.
    EXPECT_TRUE(fs::exists(path + "-wal"));

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_EQ(store->GetInt("Level", 0), 8);
    EXPECT_EQ(store->GetFloat("MoveSpeed", 0.f), 4.5f);
    EXPECT_EQ(store->GetString("Name", ""), "kicker");
    EXPECT_EQ(store->GetString("Name2", ""), "replaced");
    // The string replaced the int under this key, so the int getter must give its default.
    EXPECT_EQ(store->GetInt("Name2", -1), -1);
    EXPECT_FALSE(store->HasKey("Gone"));
    // Level, MoveSpeed, Name and Name2 remain; Gone was deleted.
    EXPECT_EQ(store->Size(), 4u);
}

} // namespace
} // namespace rk
