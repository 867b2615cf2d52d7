/*
 * Keeps the game's keys and values in one SQLite file and goes on from memory once a write fails.
 * Open checks the contents before it writes anything, then takes the write lock and hands the
 * connection to a store whose statements Prepare compiles once. Reads and writes run on those
 * statements until FallBackToMemory fills a MemoryStore; from then on key and value calls go
 * there, and the store never turns back to the file. Writes inside a batch are also kept in
 * pending_, because a lost transaction has to be replayed. ReadSnapshot is a separate path that
 * needs no store.
 */
#include "persistence/SqliteStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace ferro::persistence {

namespace fs = std::filesystem;

namespace {

STOREFAULT Classify(int pCode) {
    // An extended result code carries its primary code in the low byte, so masking sorts both
    // alike: SQLITE_READONLY_DIRECTORY is 1544 (0x608), and 0x608 & 0xff is 8, SQLITE_READONLY.
    // MISSING never comes from here; ReadSnapshot finds that out itself.
    switch (pCode & 0xff) {
        case SQLITE_OK:
            return STOREFAULT::NONE;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return STOREFAULT::DAMAGED;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return STOREFAULT::LOCKED;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return STOREFAULT::READONLY;
        case SQLITE_FULL:
            return STOREFAULT::FULL;
        default:
            return STOREFAULT::IO;
    }
}

std::string ErrorText(sqlite3* pDb, int pCode) {
    // The connection's message belongs to its latest call, so it has to be fetched before anything
    // else runs on that connection. Without a connection only the general text for the code is
    // left.
    if (pDb != nullptr) return sqlite3_errmsg(pDb);
    return sqlite3_errstr(pCode);
}

std::string ColumnText(sqlite3_stmt* pStatement, int pColumn) {
    const unsigned char* text = sqlite3_column_text(pStatement, pColumn);
    if (text == nullptr) return std::string();
    // The length is asked for after the text, because fetching the text may convert the value: a
    // stored 42 arrives as "42" with length 2. Using the length also keeps zero bytes inside a
    // string. SQL NULL has already come back as an empty string.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(pStatement, pColumn)));
}

// Runs one statement to its end and hands back its first column of the first row, if any.
int RunOnce(sqlite3* pDb, const char* pSql, std::string* pFirstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(pDb, pSql, -1, &statement, nullptr);
    // A failed prepare leaves the statement null, so there is nothing to finalize here.
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    // Later rows are stepped through but dropped, so the statement runs to its end. When there is
    // no row at all, pFirstValue keeps what the caller put in it.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && pFirstValue != nullptr) *pFirstValue = ColumnText(statement, 0);
        first = false;
    }
    sqlite3_finalize(statement);
    // SQLITE_DONE becomes SQLITE_OK so that callers have a single success code to test.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads before anything is written, so a damaged or foreign file is left exactly as found.
// A file of the wrong shape answers SQLITE_NOTADB with the detail saying what was found.
int CheckContents(sqlite3* pDb, bool& pHasTable, std::string& pDetail) {
    pHasTable = false;
    std::string verdict;
    int rc = RunOnce(pDb, "PRAGMA quick_check", &verdict);
    if (rc != SQLITE_OK) {
        pDetail = sqlite3_errmsg(pDb);
        return rc;
    }
    if (verdict != "ok") {
        pDetail = "integrity check failed: " + verdict;
        return SQLITE_CORRUPT;
    }

    sqlite3_stmt* statement = nullptr;
    // The seven characters cut off by substr are the length of "sqlite_", the prefix of SQLite's
    // own objects. The text primary key of kv gives it an index named sqlite_autoindex_kv_1, so
    // without this filter the game's own save would count as foreign.
    rc = sqlite3_prepare_v2(pDb,
                            "SELECT type, name FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_' "
                            "ORDER BY name",
                            -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        pDetail = sqlite3_errmsg(pDb);
        return rc;
    }
    std::string foreign;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string type = ColumnText(statement, 0);
        const std::string name = ColumnText(statement, 1);
        if (type == "table" && name == "kv") {
            pHasTable = true;
        } else {
            // Everything foreign is gathered, not just the first find, so the detail can read
            // "index a, table b".
            if (!foreign.empty()) foreign += ", ";
            foreign += type + " " + name;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        pDetail = sqlite3_errmsg(pDb);
        return rc;
    }
    if (!foreign.empty()) {
        pDetail = "not a Ferrodale save: it holds " + foreign;
        return SQLITE_NOTADB;
    }
    // A database with nothing in it is accepted: that is what a file newly created by Open looks
    // like, and Open adds the table afterwards.
    if (!pHasTable) return SQLITE_OK;

    rc = sqlite3_prepare_v2(pDb, "PRAGMA table_info(kv)", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        pDetail = sqlite3_errmsg(pDb);
        return rc;
    }
    std::string columns;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!columns.empty()) columns += ",";
        // Column 1 of table_info is the column's name, and the rows follow the order of
        // declaration. Names and order must match exactly; the declared types are not looked at.
        columns += ColumnText(statement, 1);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        pDetail = sqlite3_errmsg(pDb);
        return rc;
    }
    if (columns != "key,value") {
        pDetail = "not a Ferrodale save: its table kv has the columns (" + columns + ")";
        return SQLITE_NOTADB;
    }
    return SQLITE_OK;
}

void PutValue(platform::MemoryStore& pInto, const std::string& pKey, sqlite3_stmt* pStatement, int pColumn) {
    // Integers that fit an int stay integers; anything else is kept as text so no digits are lost.
    // 2147483647 is stored with SetInt, 2147483648 as the string "2147483648".
    if (sqlite3_column_type(pStatement, pColumn) == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(pStatement, pColumn);
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            pInto.SetInt(pKey, static_cast<int>(number));
            return;
        }
    }
    pInto.SetString(pKey, ColumnText(pStatement, pColumn));
}

// Adds to pInto without clearing it. When a step fails halfway, the rows read so far stay there
// along with the error code, so a caller can still use what was readable.
int ReadAllRows(sqlite3* pDb, platform::MemoryStore& pInto) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(pDb, "SELECT key, value FROM kv", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        PutValue(pInto, ColumnText(statement, 0), statement, 1);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Escapes each byte that could mean something in a URI, so a "?" or "#" in a folder name is not
// taken for the start of the options. "/a b?" becomes "file:/a%20b%3F".
std::string UriPath(const std::string& pPath) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "file:";
    for (const char c : pPath) {
        // The shift below needs an unsigned value: where char is signed, a UTF-8 byte such as 0xC3
        // would be negative and index outside kHex. As unsigned it gives "%C3".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '/' || u == '-' || u == '.' || u == '_' || u == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        }
    }
    return out;
}

// A private copy of the save and its write-ahead log, removed again when done.
class TempCopy {
  public:
    bool Make(const std::string& pPath, std::string& pDetail) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/ferrodale-read-XXXXXX";
        // mkdtemp creates the folder and writes its final name over the X's, so pattern holds the
        // real path only after this call.
        if (mkdtemp(pattern.data()) == nullptr) {
            pDetail = "no temporary folder to read the save in";
            return false;
        }
        // Set before the copying starts, so the destructor also removes the folder when a copy
        // fails halfway.
        dir_ = pattern;
        file_ = dir_ + "/save.db";
        std::error_code ec;
        fs::copy_file(pPath, file_, ec);
        // SQLite looks for the log under the database's own name plus "-wal", so the copied log
        // has to follow the copied file's name.
        if (!ec) fs::copy_file(pPath + "-wal", file_ + "-wal", ec);
        if (ec) {
            pDetail = "cannot copy the save to read it: " + ec.message();
            return false;
        }
        return true;
    }
    ~TempCopy() {
        if (dir_.empty()) return;
        std::error_code ec;
        // Taking an error code lets a failed removal pass quietly instead of throwing out of a
        // destructor.
        fs::remove_all(dir_, ec);
    }
    const std::string& file() const { return file_; }

  private:
    std::string dir_;
    std::string file_;
};

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& pPath, platform::Log& pLog,
                                               STOREFAULT& pFault, std::string& pDetail) {
    sqlite3* db = nullptr;
    // Every failure before the store exists leaves through here, which closes the connection.
    // Callers build the text first, since ErrorText needs the connection still open; closing a
    // null one does nothing.
    auto fail = [&](int pCode, const std::string& pWhat) -> std::unique_ptr<SqliteStore> {
        pFault = Classify(pCode);
        // A null result must never come with NONE, which callers would read as success.
        if (pFault == STOREFAULT::NONE) pFault = STOREFAULT::IO;
        pDetail = pWhat;
        sqlite3_close(db);
        return nullptr;
    };

    int rc = sqlite3_open_v2(pPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open: " + ErrorText(db, rc));
    // A file we may read but not write opens quietly read-only; that is no save.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    // With no waiting time a locked save answers SQLITE_BUSY at once, and Open reports LOCKED
    // instead of holding up the start.
    sqlite3_busy_timeout(db, 0);

    // Held until the store closes, so a second running copy finds the save busy.
    rc = RunOnce(db, "PRAGMA locking_mode=EXCLUSIVE");
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));

    // Closing would otherwise fold the log into a file found damaged before it is moved aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool hasTable = false;
    std::string detail;
    rc = CheckContents(db, hasTable, detail);
    if (rc != SQLITE_OK) return fail(rc, detail);
    // The contents are accepted, so closing may fold the log into the file again; the destructor
    // counts on this.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode;
    rc = RunOnce(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    if (mode != "wal") return fail(SQLITE_CANTOPEN, "cannot keep a write-ahead log next to the file");
    // With a write-ahead log, NORMAL already keeps every commit through an application crash or
    // a kill; only a power cut can lose the newest ones. Single writes (the per-frame play-time
    // record) stay at NORMAL so a frame never waits for the disk; every save-all batch switches to
    // FULL, which syncs the log at its commit and so survives a power cut too. Closing folds the
    // log back into the file with a sync.
    rc = RunOnce(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));

    // Writing at once takes the exclusive lock now rather than at the first save.
    rc = sqlite3_exec(
        db,
        "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        " COMMIT;",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));

    std::unique_ptr<SqliteStore> store(new SqliteStore(db, pPath, pLog));
    // The store owns the connection by now, so this failure must not go through fail, which would
    // close it a second time. The detail is copied out before the returning store is destroyed and
    // closes it.
    if (!store->Prepare()) {
        pFault = STOREFAULT::IO;
        pDetail = ErrorText(db, SQLITE_ERROR);
        return nullptr;
    }
    pFault = STOREFAULT::NONE;
    pDetail.clear();
    return store;
}

STOREFAULT SqliteStore::ReadSnapshot(const std::string& pPath, platform::MemoryStore& pInto,
                                     std::string& pDetail) {
    std::error_code ec;
    const fs::file_status status = fs::status(pPath, ec);
    if (!fs::exists(status)) {
        pDetail = "no save at " + pPath;
        return STOREFAULT::MISSING;
    }
    if (!fs::is_regular_file(status)) {
        pDetail = pPath + " is not a file";
        return STOREFAULT::IO;
    }

    // Committed writes may still sit in the write-ahead log after the game was killed. A read-only
    // connection would create the log's index file next to the save, and an immutable one ignores
    // the log, so the pair is read from a private copy instead.
    const auto walSize = fs::file_size(pPath + "-wal", ec);
    // An absent log sets ec and an empty one holds no writes; in both cases the main file alone is
    // complete.
    const bool hasLog = !ec && walSize > 0;
    // Declared ahead of the connection and destroyed on return, so the private folder is still
    // there when sqlite3_close runs below.
    TempCopy copy;
    std::string uri;
    if (hasLog) {
        if (!copy.Make(pPath, pDetail)) return STOREFAULT::IO;
        uri = UriPath(copy.file());
    } else {
        // The immutable option makes SQLite read without taking locks or creating side files. It
        // is added after the escaping, so its "?" is the only one that SQLite reads as a
        // separator.
        uri = UriPath(pPath) + "?immutable=1";
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        bool hasTable = false;
        rc = CheckContents(db, hasTable, pDetail);
        // A save without the table is empty rather than faulty: the result is NONE and pInto stays
        // as it was.
        if (rc == SQLITE_OK && hasTable) {
            rc = ReadAllRows(db, pInto);
            if (rc != SQLITE_OK) pDetail = sqlite3_errmsg(db);
        }
    } else {
        pDetail = ErrorText(db, rc);
    }
    sqlite3_close(db);
    if (rc == SQLITE_OK) {
        pDetail.clear();
        return STOREFAULT::NONE;
    }
    const STOREFAULT fault = Classify(rc);
    return fault == STOREFAULT::NONE ? STOREFAULT::IO : fault;
}

std::string SqliteStore::PlayerReason(STOREFAULT pFault) {
    switch (pFault) {
        case STOREFAULT::NONE:
            return "";
        case STOREFAULT::MISSING:
            return "the save file is missing";
        case STOREFAULT::DAMAGED:
            return "the save file is damaged and could not be set aside";
        case STOREFAULT::LOCKED:
            return "the save is in use by another running copy of the game";
        case STOREFAULT::READONLY:
            return "the save location is read-only";
        case STOREFAULT::FULL:
            return "the disk is full";
        case STOREFAULT::IO:
            return "the save file could not be written";
    }
    return "";
}

// Takes over pDb, which the destructor closes. The statements stay null until Prepare has run.
SqliteStore::SqliteStore(sqlite3* pDb, std::string pPath, platform::Log& pLog)
    : db_(pDb), path_(std::move(pPath)), log_(pLog) {}

SqliteStore::~SqliteStore() {
    // A batch still open at destruction is committed, since closing the connection would roll its
    // writes back. After a fall back to memory no transaction is left to commit.
    if (batchDepth_ > 0 && memory_ == nullptr) {
        Step(commit_);
        sqlite3_reset(commit_);
    }
    // sqlite3_close refuses to close while statements remain, so they all go first. Finalizing
    // null does nothing, which lets a store whose Prepare stopped partway be destroyed too.
    for (sqlite3_stmt* s :
         {select_, exists_, upsert_, delete_, keys_, begin_, commit_, rollback_, syncFull_, syncNormal_})
        sqlite3_finalize(s);
    // Closing the last connection folds the log back into the file and removes it.
    sqlite3_close(db_);
}

bool SqliteStore::Prepare() {
    const struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM kv WHERE key = ?1"},
        {&exists_, "SELECT 1 FROM kv WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&keys_, "SELECT key FROM kv ORDER BY key"},
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&syncFull_, "PRAGMA synchronous=FULL"},
        {&syncNormal_, "PRAGMA synchronous=NORMAL"},
    };
    for (const auto& s : statements)
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr) != SQLITE_OK)
            return false;
    return true;
}

int SqliteStore::Step(sqlite3_stmt* pStatement) const {
    // Counts steps, not calls: Keys over three rows adds four, the last being the step that
    // answers SQLITE_DONE. RunOnce and ReadAllRows step their own statements and are not counted.
    ++statementCount_;
    return sqlite3_step(pStatement);
}

void SqliteStore::NoteReadFailure(int pCode) const {
    // Only the first failed read is logged, or a broken file could fill the log. Unlike a failed
    // write, it does not move the store into memory; the caller gets the default, false or the
    // keys read so far.
    if (readFailureLogged_) return;
    readFailureLogged_ = true;
    log_.Error("Save store " + path_ + ": a read failed (" + ErrorText(db_, pCode) + ")");
}

bool SqliteStore::HasKey(const std::string& pKey) const {
    if (memory_) return memory_->HasKey(pKey);
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so the key must live until the
    // step is done. The pointer left behind is never read, because each use binds again before
    // stepping.
    sqlite3_bind_text(exists_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    const int rc = Step(exists_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) NoteReadFailure(rc);
    // A statement that has been stepped must be reset before it can be bound again; resetting also
    // ends its read.
    sqlite3_reset(exists_);
    return rc == SQLITE_ROW;
}

std::string SqliteStore::GetString(const std::string& pKey) const {
    return GetString(pKey, std::string());
}

std::string SqliteStore::GetString(const std::string& pKey, const std::string& pDefault) const {
    if (memory_) return memory_->GetString(pKey, pDefault);
    sqlite3_bind_text(select_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    const int rc = Step(select_);
    // The text is copied into value before the reset below, which invalidates SQLite's own buffer.
    std::string value = rc == SQLITE_ROW ? ColumnText(select_, 0) : pDefault;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) NoteReadFailure(rc);
    sqlite3_reset(select_);
    return value;
}

int SqliteStore::GetInt(const std::string& pKey, int pDefault) const {
    if (memory_) return memory_->GetInt(pKey, pDefault);
    sqlite3_bind_text(select_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    const int rc = Step(select_);
    int value = pDefault;
    // Only a stored integer counts: the text "12" gives pDefault, and so does an integer such as
    // 3000000000 that does not fit an int.
    if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(select_, 0);
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            value = static_cast<int>(number);
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        NoteReadFailure(rc);
    }
    sqlite3_reset(select_);
    return value;
}

void SqliteStore::SetString(const std::string& pKey, const std::string& pValue) {
    if (memory_) return memory_->SetString(pKey, pValue);
    sqlite3_bind_text(upsert_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, pValue.data(), static_cast<int>(pValue.size()), SQLITE_STATIC);
    RunWrite(upsert_, OPKIND::SETSTRING, pKey, &pValue, 0);
}

void SqliteStore::SetInt(const std::string& pKey, int pValue) {
    if (memory_) return memory_->SetInt(pKey, pValue);
    sqlite3_bind_text(upsert_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, pValue);
    RunWrite(upsert_, OPKIND::SETINT, pKey, nullptr, pValue);
}

void SqliteStore::DeleteKey(const std::string& pKey) {
    if (memory_) return memory_->DeleteKey(pKey);
    sqlite3_bind_text(delete_, 1, pKey.data(), static_cast<int>(pKey.size()), SQLITE_STATIC);
    RunWrite(delete_, OPKIND::DELETE, pKey, nullptr, 0);
}

void SqliteStore::RunWrite(sqlite3_stmt* pStatement, OPKIND pKind, const std::string& pKey,
                           const std::string* pText, int pNumber) {
    // Only writes inside a batch are remembered; a single write needs no copy unless it fails.
    if (batchDepth_ > 0)
        pending_.push_back(PendingOp{pKind, pKey, pText != nullptr ? *pText : std::string(), pNumber});
    const int rc = Step(pStatement);
    // The reset comes before the fall back, so the failed statement is no longer active when the
    // rollback and the reading back run.
    sqlite3_reset(pStatement);
    if (rc == SQLITE_DONE) return;
    if (batchDepth_ > 0) {
        // The failed write is already in pending_, recorded before its step, so passing it along
        // as well would apply it twice.
        FallBackToMemory(rc, nullptr);
    } else {
        const PendingOp op{pKind, pKey, pText != nullptr ? *pText : std::string(), pNumber};
        FallBackToMemory(rc, &op);
    }
}

std::vector<std::string> SqliteStore::Keys() const {
    if (memory_) return memory_->Keys();
    std::vector<std::string> keys;
    int rc;
    while ((rc = Step(keys_)) == SQLITE_ROW) keys.push_back(ColumnText(keys_, 0));
    if (rc != SQLITE_DONE) NoteReadFailure(rc);
    sqlite3_reset(keys_);
    return keys;
}

void SqliteStore::BeginBatch() {
    // Only the outermost batch opens a transaction: Begin, Begin, Commit, Commit takes the depth
    // through 1, 2, 1, 0 and commits at the last. The depth is counted in memory too, so the calls
    // still pair up after a failure.
    if (batchDepth_++ > 0 || memory_) return;
    pending_.clear();
    // This has to come before BEGIN, because SQLite does not let the synchronous setting change
    // inside a transaction.
    Step(syncFull_);
    sqlite3_reset(syncFull_);
    const int rc = Step(begin_);
    sqlite3_reset(begin_);
    if (rc != SQLITE_DONE) FallBackToMemory(rc, nullptr);
}

void SqliteStore::CommitBatch() {
    // A commit without a matching begin is ignored and the depth never drops below 0.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (memory_) {
        pending_.clear();
        return;
    }
    const int rc = Step(commit_);
    sqlite3_reset(commit_);
    // pending_ must still be full here, as a failed commit loses the whole batch and the replay is
    // what saves it. It is cleared only afterwards.
    if (rc != SQLITE_DONE) FallBackToMemory(rc, nullptr);
    pending_.clear();
    if (!memory_) {
        Step(syncNormal_);
        sqlite3_reset(syncNormal_);
    }
}

void SqliteStore::Apply(platform::MemoryStore& pStore, const PendingOp& pOp) {
    switch (pOp.kind) {
        case OPKIND::SETSTRING:
            pStore.SetString(pOp.key, pOp.text);
            break;
        case OPKIND::SETINT:
            pStore.SetInt(pOp.key, pOp.number);
            break;
        case OPKIND::DELETE:
            pStore.DeleteKey(pOp.key);
            break;
    }
}

void SqliteStore::FallBackToMemory(int pCode, const PendingOp* pFailedOp) {
    // Fetched first, since the rollback and the reading below replace the connection's message.
    const std::string detail = ErrorText(db_, pCode);
    // Autocommit is off only while a transaction is open. Some errors, a full disk among them, can
    // make SQLite roll back by itself, and a second ROLLBACK would then fail.
    if (sqlite3_get_autocommit(db_) == 0) {
        Step(rollback_);
        sqlite3_reset(rollback_);
    }
    // Everything committed so far, then the writes that were under way, so play goes on unchanged.
    auto memory = std::make_unique<platform::MemoryStore>();
    const int readRc = ReadAllRows(db_, *memory);
    // Order matters: the committed rows go in first and the batch's writes over them. With gold
    // saved as 10 and a batch that set it to 15, memory ends up with 15.
    for (const PendingOp& op : pending_) Apply(*memory, op);
    if (pFailedOp != nullptr) Apply(*memory, *pFailedOp);
    pending_.clear();
    // From here on the key and value calls use memory, so no second write can fail and this runs
    // once per store. The connection stays open, and closes with the store.
    memory_ = std::move(memory);

    STOREFAULT fault = Classify(pCode);
    // The player's text for DAMAGED speaks of setting the file aside, which is not tried here, so
    // such faults get the plain "could not be written" wording.
    if (fault == STOREFAULT::NONE || fault == STOREFAULT::DAMAGED || fault == STOREFAULT::MISSING)
        fault = STOREFAULT::IO;
    message_ = "Progress cannot be saved: " + PlayerReason(fault);
    std::string line = "Save store " + path_ + ": a write failed (" + detail +
                       "); progress is kept in memory only and will not be saved";
    if (readRc != SQLITE_OK)
        line += "; the saved values could not be read back (" + ErrorText(db_, readRc) + ")";
    log_.Error(line);
}

}  // namespace ferro::persistence
