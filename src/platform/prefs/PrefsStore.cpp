/*
 * Keeps typed settings in a map that answers the reads, and mirrors changes to one SQLite file
 * through three prepared statements. Opening tries the file, moves it aside and tries once more if
 * its contents are judged damaged, and otherwise hands back a store without a connection.
 * Preparation inspects the file before it changes anything, then loads the rows into the map and
 * compiles the statements. Setters go through one path that compares, updates the map, writes the
 * row and records whether the write worked. A null connection or statement is what marks
 * memory-only operation.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

namespace rk {

namespace {

namespace fs = std::filesystem;

// 'RKPF' in the header marks a file as ours; user_version is the layout of the table inside it.
constexpr int APPLICATION_ID = 0x524B5046;
// A file with any other number is judged damaged and set aside, so raising this without converting
// old files would make users start from defaults.
constexpr int SCHEMA_VERSION = 1;
// A locked file can hold up the calling thread for about this long before SQLite reports it busy.
constexpr int BUSY_TIMEOUT_MS = 250;

// The type column stores the variant index, so these must follow PrefsStore::Value's order.
constexpr int TYPE_INT = 0;
// These numbers are also in existing files: renumbering them would make old rows fail the type
// check at load.
constexpr int TYPE_FLOAT = 1;
constexpr int TYPE_STRING = 2;

// SQLite finds these files by adding the suffix to the database name, so they must be renamed
// together with it.
constexpr const char* SIDE_FILES[] = {"-wal", "-shm", "-journal"};

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with, which the load checks against the type column.
constexpr const char* CREATE_SQL = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                                   "value) WITHOUT ROWID";
constexpr const char* SELECT_SQL = "SELECT key, type, value FROM prefs";
// The parameter numbers must match the bind calls in WriteRow. Replacing the whole row lets a key
// change type and value in one step.
constexpr const char* UPSERT_SQL = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM prefs";

bool IsMemoryPath(const std::string& pPath) {
    return pPath.empty() || pPath == PrefsStore::MEMORY_PATH;
}

// Looks at the link itself, so a dangling symlink counts as existing. A status that cannot be
// determined counts as absent.
bool Exists(const fs::path& pPath) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(pPath, ec));
}

// Runs a statement and collects the first column of every row it returns.
int Query(sqlite3* pDb, const char* pSql, std::vector<std::string>& pRows) {
    pRows.clear();
    // The callback has no captures because SQLite takes a plain function pointer; the vector
    // travels through the void pointer instead. A NULL column becomes an empty string, and
    // returning 0 lets the query go on.
    return sqlite3_exec(
        pDb, pSql,
        [](void* pOut, int pColumns, char** pValues, char**) {
            auto* rows = static_cast<std::vector<std::string>*>(pOut);
            rows->emplace_back(pColumns > 0 && pValues[0] ? pValues[0] : "");
            return 0;
        },
        &pRows, nullptr);
}

// No rows give 0. On failure pOut keeps the caller's value, so the return code must be checked
// first.
int QueryInt(sqlite3* pDb, const char* pSql, long long& pOut) {
    std::vector<std::string> rows;
    int rc = Query(pDb, pSql, rows);
    if (rc == SQLITE_OK) pOut = rows.empty() ? 0 : std::atoll(rows.front().c_str());
    return rc;
}

// The first few integrity-check findings on one line, without SQLite's per-database banner.
std::string Summary(const std::vector<std::string>& pRows) {
    constexpr std::size_t MAX_FINDINGS = 3;
    std::vector<std::string_view> findings;
    for (std::string_view row : pRows) {
        while (!row.empty()) {
            // Without a newline, find returns npos and the minimum turns it into the rest of the
            // row. For "a\nb" the first pass takes "a" and drops two characters, the second takes
            // "b" and empties the view, which ends the loop.
            const std::size_t end = std::min(row.find('\n'), row.size());
            const std::string_view line = row.substr(0, end);
            if (!line.empty() && !line.starts_with("*** in database")) findings.push_back(line);
            row.remove_prefix(std::min(end + 1, row.size()));
        }
    }
    if (findings.empty()) return "no findings reported";
    std::string out;
    for (std::size_t i = 0; i < findings.size() && i < MAX_FINDINGS; ++i) {
        if (i > 0) out += "; ";
        out += findings[i];
    }
    // Five findings give the first three joined by "; " and then " (and 2 more)".
    if (findings.size() > MAX_FINDINGS) out += fmt::format(" (and {} more)", findings.size() - MAX_FINDINGS);
    return out;
}

std::string Describe(sqlite3* pDb, int pCode) {
    // The connection's message describes its latest failed call, so callers must build this text
    // before making another call on it. Without a connection the text comes from the code alone.
    const char* message = pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(pCode);
    return fmt::format("{} (sqlite code {})", message, pCode);
}

bool SameValue(const std::variant<std::int32_t, float, std::string>& pA,
               const std::variant<std::int32_t, float, std::string>& pB) {
    // Int 1 and float 1 are different values here, so changing only the type still causes a write.
    if (pA.index() != pB.index()) return false;
    if (const float* a = std::get_if<float>(&pA)) {
        // Bitwise, so that NaN equals itself and -0 differs from +0 like the stored bits do.
        const float* b = std::get_if<float>(&pB);
        return std::memcmp(a, b, sizeof(float)) == 0;
    }
    return pA == pB;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves a damaged store and its journal files to an unused "<file>.corrupt-<time>" name. They are kept
// for whoever wants to look at them; the next start must never pick them up again.
bool SetAside(const std::string& pPath, std::string& pAside, std::string& pError) {
    const std::string base = pPath + ".corrupt-" + Timestamp();
    pAside = base;
    // Two moves within the same second get "-1", "-2" and so on. The journal name is tested as
    // well, so a stray journal is never paired with the moved database.
    for (int n = 1; Exists(pAside) || Exists(pAside + "-wal"); ++n)
        pAside = fmt::format("{}-{}", base, n);

    std::error_code ec;
    // The main file goes first: if this fails, nothing has moved.
    fs::rename(pPath, pAside, ec);
    if (ec) {
        pError = ec.message();
        return false;
    }
    for (const char* suffix : SIDE_FILES) {
        const std::string side = pPath + suffix;
        if (!Exists(side)) continue;
        // A journal left next to the fresh file would be replayed into it, so failing here fails the move.
        fs::rename(side, pAside + suffix, ec);
        if (ec) {
            pError = fmt::format("moved the file but not {}: {}", side, ec.message());
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& pPath) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    // A newly constructed store has no connection, which already makes it a working memory store.
    if (IsMemoryPath(pPath)) return store;

    const fs::path parent = fs::path(pPath).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        // Not fatal here: the open attempt that follows decides the outcome and supplies the
        // reason.
        if (ec) Log::Errorf("prefs: cannot create the directory {}: {}", parent.string(), ec.message());
    }

    std::string reason;
    Outcome outcome = store->TryOpen(pPath, reason);
    if (outcome == Outcome::Ready) return store;

    if (outcome == Outcome::Damaged) {
        std::string aside;
        std::string error;
        if (SetAside(pPath, aside, error)) {
            Log::Errorf(
                "prefs: the store {} {}; renamed it to {} and started a fresh store with default settings",
                pPath, reason, aside);
            // This is the only retry. If it fails too, the new reason replaces the old one and
            // control falls through to the memory-only result.
            outcome = store->TryOpen(pPath, reason);
            if (outcome == Outcome::Ready) return store;
        } else {
            Log::Errorf("prefs: the store {} {} and could not be renamed aside: {}", pPath, reason, error);
        }
    }

    Log::Errorf("prefs: cannot use {} ({}); settings are kept in memory only and will not be saved", pPath,
                reason);
    return store;
}

PrefsStore::~PrefsStore() {
    Close();
}

PrefsStore::Outcome PrefsStore::TryOpen(const std::string& pPath, std::string& pReason) {
    Close();
    // Must be read before the open call, which may create the file. A file that was not there
    // before is never judged damaged.
    const bool existed = Exists(pPath);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(pPath.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Outcome outcome = Outcome::Ready;
    if (rc != SQLITE_OK) {
        pReason = "cannot be opened: " + Describe(db, rc);
        outcome = existed ? Outcome::Damaged : Outcome::Unavailable;
    } else {
        // Extended codes make the messages more precise, but they carry detail in the upper bits,
        // which Prepare masks off before it classifies an error.
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        outcome = Prepare(db, existed, pReason);
    }

    if (outcome != Outcome::Ready) {
        // SQLite usually returns a handle even when opening fails, and that handle still has to be
        // closed.
        if (db) {
            // Closing would otherwise checkpoint the journal into the file we are about to set aside.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close(db);
        }
        // Prepare may have loaded some rows before it failed; they must not leak into a retry or
        // into the memory-only store.
        mCache.clear();
        return outcome;
    }
    // Set only after Prepare succeeds, so a non-null mDb implies that the three statements exist
    // and the rows are loaded.
    mDb = db;
    mPath = pPath;
    return Outcome::Ready;
}

// The order matters: writability, integrity and identity are checked first, and only then are the
// journal mode and the table touched, so a foreign database is refused without being altered. On
// failure no statement is left open, which the caller's close depends on.
PrefsStore::Outcome PrefsStore::Prepare(sqlite3* pDb, bool pExisted, std::string& pReason) {
    // Only codes that say something about the file itself justify moving it aside; a lock held by
    // another process, a full disk or a read-only file says nothing about its contents.
    auto fail = [&](int pCode, std::string pWhat) {
        pReason = std::move(pWhat);
        // There were no earlier contents to preserve, so moving the file aside would gain nothing.
        if (!pExisted) return Outcome::Unavailable;
        // The low byte is the primary code. A read error of 266 is 10 + 256, and masking gives 10,
        // SQLITE_IOERR, so it counts as unavailable and not as damage.
        switch (pCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return Outcome::Unavailable;
        default:
            return Outcome::Damaged;
        }
    };

    // SQLite can open a file read-only although write access was requested, and still report
    // success.
    if (sqlite3_db_readonly(pDb, "main") == 1) return fail(SQLITE_READONLY, "is read-only");

    std::vector<std::string> rows;
    int rc = Query(pDb, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return fail(rc, "could not be read: " + Describe(pDb, rc));
    // The check reports damage as result rows while the call itself succeeds, so the return code
    // is not enough; a sound file gives the single row "ok".
    if (rows.size() != 1 || rows.front() != "ok")
        return fail(SQLITE_CORRUPT, "failed its integrity check: " + Summary(rows));

    long long applicationId = 0;
    long long version = 0;
    long long objects = 0;
    // The chain stops at the first failure, so rc and the connection's message both belong to the
    // query that failed.
    if ((rc = QueryInt(pDb, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = QueryInt(pDb, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryInt(pDb, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
        return fail(rc, "could not be read: " + Describe(pDb, rc));
    }
    // An existing but empty file also gives three zeros and is initialised in place. A database
    // with tables but no application id is not fresh and fails the next test.
    const bool fresh = applicationId == 0 && version == 0 && objects == 0;
    if (!fresh) {
        if (applicationId != APPLICATION_ID) return fail(SQLITE_FORMAT, "is not a preference store");
        if (version != SCHEMA_VERSION) {
            return fail(SQLITE_FORMAT,
                        fmt::format("has unknown layout version {} (expected {})", version, SCHEMA_VERSION));
        }
    }

    // The journal mode is stored in the file header, so it is only switched once the file is known to be
    // ours.
    rc = Query(pDb, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return fail(rc, "cannot switch to the write-ahead journal: " + Describe(pDb, rc));
    if (rows.empty() || rows.front() != "wal") {
        Log::Warningf("prefs: {} cannot use the write-ahead journal (mode is '{}'); writes will be slower",
                      sqlite3_db_filename(pDb, "main"), rows.empty() ? "" : rows.front());
    }
    // NORMAL syncs only at checkpoints: a killed process loses nothing, a power cut may lose the last writes.
    if ((rc = sqlite3_exec(pDb, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc, "rejected its settings: " + Describe(pDb, rc));
    }

    if (fresh) {
        // The table and both header numbers are committed together, so an interruption leaves a
        // file that still looks fresh, not a table without its marks.
        const std::string create =
            fmt::format("BEGIN; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT", CREATE_SQL,
                        APPLICATION_ID, SCHEMA_VERSION);
        if ((rc = sqlite3_exec(pDb, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            // The message is taken before the rollback, which would replace it. The rollback is
            // needed because execution stops at the failing statement with the transaction
            // possibly still open.
            std::string what = "cannot be initialised: " + Describe(pDb, rc);
            sqlite3_exec(pDb, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, std::move(what));
        }
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(pDb, SELECT_SQL, -1, &select, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "has an unreadable table: " + Describe(pDb, rc));
    int skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // Asked for after the text, so the count is the length of the UTF-8 form just returned.
        const int keyBytes = sqlite3_column_bytes(select, 0);
        const int type = sqlite3_column_int(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        if (!key) {
            ++skipped;
            continue;
        }
        Value value;
        if (type == TYPE_INT && storage == SQLITE_INTEGER) {
            // Read as 64 bits so the range test sees the real number: a 32-bit read would turn
            // 4294967297 into 1.
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                ++skipped;
                continue;
            }
            value = static_cast<std::int32_t>(number);
        } else if (type == TYPE_FLOAT && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // An integer in a float row is accepted, so 2 loads as 2.0.
            value = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (type == TYPE_FLOAT && storage == SQLITE_NULL) {
            // SQLite stores a bound NaN as NULL.
            value = std::numeric_limits<float>::quiet_NaN();
        } else if (type == TYPE_STRING && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            // The explicit length preserves zero bytes inside the string.
            value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            // An unknown type or a mismatched storage class skips just this row. It stays in the
            // file, its key reads as missing, and a later Set of that key replaces it.
            ++skipped;
            continue;
        }
        // Marked as stored because it came from the file, so setting the same value again causes
        // no write.
        mCache.insert_or_assign(std::string(key, static_cast<std::size_t>(keyBytes)),
                                Entry{std::move(value), true});
    }
    // Finalised before the result is tested, so the failure path leaves no statement that would
    // block closing the connection.
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, "has an unreadable table: " + Describe(pDb, rc));
    if (skipped > 0) {
        Log::Warningf("prefs: skipped {} malformed entries in {}", skipped, sqlite3_db_filename(pDb, "main"));
    }

    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {UPSERT_SQL, &mUpsert}, {DELETE_SQL, &mDelete}, {DELETE_ALL_SQL, &mDeleteAll}};
    for (const auto& [sql, slot] : statements) {
        rc = sqlite3_prepare_v3(pDb, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (rc != SQLITE_OK) {
            std::string what = "has an unusable table: " + Describe(pDb, rc);
            // Releases those already compiled; finalising a null statement does nothing, so the
            // loop need not know how far it got.
            for (const auto& entry : statements) {
                sqlite3_finalize(*entry.second);
                *entry.second = nullptr;
            }
            return fail(rc, std::move(what));
        }
    }
    return Outcome::Ready;
}

// Statements go first, because sqlite3_close refuses with a busy error while any remain. The map
// is left alone, and a repeated call finds only null pointers.
void PrefsStore::Close() {
    for (sqlite3_stmt** statement : {&mUpsert, &mDelete, &mDeleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (mDb) {
        const int rc = sqlite3_close(mDb);
        if (rc != SQLITE_OK) Log::Errorf("prefs: closing {} failed: {}", mPath, sqlite3_errstr(rc));
    }
    mDb = nullptr;
    // Reset last, since the error line above still needs the old path.
    mPath = MEMORY_PATH;
}

int PrefsStore::GetInt(std::string_view pKey, int pDefault) const {
    // No conversion between types: a key holding float 3 gives pDefault here.
    const std::int32_t* value = Find<std::int32_t>(pKey);
    return value ? *value : pDefault;
}

float PrefsStore::GetFloat(std::string_view pKey, float pDefault) const {
    const float* value = Find<float>(pKey);
    return value ? *value : pDefault;
}

std::string PrefsStore::GetString(std::string_view pKey, std::string_view pDefault) const {
    const std::string* value = Find<std::string>(pKey);
    return value ? *value : std::string(pDefault);
}

void PrefsStore::SetInt(std::string_view pKey, int pValue) {
    // Choosing the alternative by the type constant ties the variant index to the number written
    // in the type column.
    Put(pKey, Value(std::in_place_index<TYPE_INT>, pValue));
}

void PrefsStore::SetFloat(std::string_view pKey, float pValue) {
    Put(pKey, Value(std::in_place_index<TYPE_FLOAT>, pValue));
}

void PrefsStore::SetString(std::string_view pKey, std::string_view pValue) {
    auto it = mCache.find(pKey);
    // Compares before a std::string is built, so repeating an unchanged value costs no copy. An
    // entry whose last write failed goes on to Put and is tried again.
    if (it != mCache.end() && it->second.Stored) {
        const std::string* current = std::get_if<std::string>(&it->second.Data);
        if (current && *current == pValue) return;
    }
    Put(pKey, Value(std::in_place_index<TYPE_STRING>, pValue));
}

bool PrefsStore::HasKey(std::string_view pKey) const {
    return mCache.find(pKey) != mCache.end();
}

void PrefsStore::Put(std::string_view pKey, Value pValue) {
    auto it = mCache.find(pKey);
    if (it == mCache.end()) {
        // Starts as not stored; the write below decides the flag.
        it = mCache.emplace(std::string(pKey), Entry{std::move(pValue), false}).first;
    } else {
        // Settings screens write the same value every frame; the file already has it.
        if (it->second.Stored && SameValue(it->second.Data, pValue)) return;
        it->second.Data = std::move(pValue);
    }
    // The map's copy is passed because pValue has been moved from. The new value stays readable
    // even if the write fails.
    it->second.Stored = WriteRow(pKey, it->second.Data);
}

bool PrefsStore::WriteRow(std::string_view pKey, const Value& pValue) {
    // Without a file there is nothing to lag behind, so the entry counts as stored and identical
    // values are skipped later.
    if (!mDb) return true;
    // SQLITE_STATIC means SQLite does not copy the bytes, so the key and value must stay alive
    // until the bindings are cleared below. The length is passed because a string_view need not
    // end in a zero.
    sqlite3_bind_text(mUpsert, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    sqlite3_bind_int(mUpsert, 2, static_cast<int>(pValue.index()));
    if (const auto* number = std::get_if<std::int32_t>(&pValue)) {
        sqlite3_bind_int(mUpsert, 3, *number);
    } else if (const auto* real = std::get_if<float>(&pValue)) {
        // Each finite float fits exactly in a double, so narrowing it at load gives the same
        // number back.
        sqlite3_bind_double(mUpsert, 3, static_cast<double>(*real));
    } else {
        const auto& text = std::get<std::string>(pValue);
        sqlite3_bind_text(mUpsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(mUpsert);
    if (rc != SQLITE_DONE) {
        Log::Errorf("prefs: could not write '{}' to {}: {}; the value is kept for this session only", pKey,
                    mPath, Describe(mDb, rc));
    }
    // A stepped statement must be reset before it can be bound again, after a failure too.
    // Clearing the bindings then drops the pointers into the caller's memory.
    sqlite3_reset(mUpsert);
    sqlite3_clear_bindings(mUpsert);
    return rc == SQLITE_DONE;
}

void PrefsStore::DeleteKey(std::string_view pKey) {
    auto it = mCache.find(pKey);
    // A key absent from the map causes no SQL at all.
    if (it == mCache.end()) return;
    mCache.erase(it);
    // Null in a memory-only store, where erasing from the map is the whole job.
    if (!mDelete) return;
    sqlite3_bind_text(mDelete, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(mDelete);
    if (rc != SQLITE_DONE) {
        Log::Errorf("prefs: could not delete '{}' from {}: {}", pKey, mPath, Describe(mDb, rc));
    }
    sqlite3_reset(mDelete);
    sqlite3_clear_bindings(mDelete);
}

void PrefsStore::DeleteAll() {
    mCache.clear();
    if (!mDeleteAll) return;
    const int rc = sqlite3_step(mDeleteAll);
    if (rc != SQLITE_DONE) Log::Errorf("prefs: could not clear {}: {}", mPath, Describe(mDb, rc));
    // Resetting readies the statement for the next call; it has no parameters to clear.
    sqlite3_reset(mDeleteAll);
}

void PrefsStore::Save() {
    if (!mDb) return;
    // A passive checkpoint copies what it can without waiting for other connections; whatever
    // remains stays in the journal for a later checkpoint.
    const int rc = sqlite3_wal_checkpoint_v2(mDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Errorf("prefs: could not save {}: {}", mPath, Describe(mDb, rc));
}

} // namespace rk
