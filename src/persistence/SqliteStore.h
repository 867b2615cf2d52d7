#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ferro::persistence {

// Why a save file could not be used, or NONE when it could.
enum class STOREFAULT { NONE, MISSING, DAMAGED, LOCKED, READONLY, FULL, IO };

// The save file: one SQLite database with one table of keys and values. Strings are stored as
// TEXT and integers as INTEGER, so reading back behaves like the in-memory store.
//
// The connection holds an exclusive lock for its whole life, so a second running copy of the game
// cannot write to the same save. When a write fails while playing (disk full, say), the store
// logs it once and carries on from memory with everything it held, no longer persistent.
class SqliteStore : public platform::KeyValueStore {
  public:
    // Opens or creates the save at pPath. Null with the fault and a detail line when the file is
    // damaged or of a foreign shape (left untouched), locked, or cannot be written.
    // pLog must outlive the store.
    static std::unique_ptr<SqliteStore> Open(const std::string& pPath, platform::Log& pLog,
                                             STOREFAULT& pFault, std::string& pDetail);

    // Reads every value of the save at pPath into pInto without creating, locking or changing any
    // file there. NONE when read; MISSING, DAMAGED or another fault with a detail line otherwise.
    static STOREFAULT ReadSnapshot(const std::string& pPath, platform::MemoryStore& pInto,
                                   std::string& pDetail);

    // The words the player sees after "Progress cannot be saved: ".
    static std::string PlayerReason(STOREFAULT pFault);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey, const std::string& pDefault) const override;
    void SetString(const std::string& pKey, const std::string& pValue) override;
    int GetInt(const std::string& pKey, int pDefault) const override;
    void SetInt(const std::string& pKey, int pValue) override;
    void DeleteKey(const std::string& pKey) override;
    std::vector<std::string> Keys() const override;

    void BeginBatch() override;
    void CommitBatch() override;

    bool IsPersistent() const override { return memory_ == nullptr; }
    // "Progress cannot be saved: ..." once a write has failed, else empty.
    const std::string& PersistenceMessage() const override { return message_; }

    const std::string& path() const { return path_; }
    // How many times a statement has been stepped since the store opened.
    std::uint64_t statementCount() const { return statementCount_; }

  private:
    enum class OPKIND { SETSTRING, SETINT, DELETE };
    struct PendingOp {
        OPKIND kind;
        std::string key;
        std::string text;
        int number;
    };

    SqliteStore(sqlite3* pDb, std::string pPath, platform::Log& pLog);
    bool Prepare();
    int Step(sqlite3_stmt* pStatement) const;
    // Runs a write statement already bound; on failure moves the store into memory.
    void RunWrite(sqlite3_stmt* pStatement, OPKIND pKind, const std::string& pKey, const std::string* pText,
                  int pNumber);
    void FallBackToMemory(int pCode, const PendingOp* pFailedOp);
    static void Apply(platform::MemoryStore& pStore, const PendingOp& pOp);
    void NoteReadFailure(int pCode) const;

    sqlite3* db_;
    std::string path_;
    platform::Log& log_;

    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* exists_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* syncFull_ = nullptr;
    sqlite3_stmt* syncNormal_ = nullptr;

    int batchDepth_ = 0;
    // The writes of the open batch, replayed into memory when its transaction is lost.
    std::vector<PendingOp> pending_;
    std::unique_ptr<platform::MemoryStore> memory_;
    std::string message_;
    mutable std::uint64_t statementCount_ = 0;
    mutable bool readFailureLogged_ = false;
};

}  // namespace ferro::persistence
