#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/KeyValueStore.h"

namespace ferro::persistence {

// The store the game plays on. It makes sure no record the game could not read is lost when the
// game writes over it: before the first write or delete of a key in this run, a stored text that
// fails its record's check (the one `ferrodale-sim save check` runs) is copied to
// key + ".damaged-YYYYMMDD-HHMMSS" in local time, and both keys are logged. Every record the
// check knows gets this by being written through the game's store; nothing else is asked of it.
// A key the check does not know yet is kept too when its text starts as JSON and no longer
// parses (a truncated record).
//
// It also names the record being read in the record reader's notes of replaced values (one log
// line per value, naming key, member and value): records are read right after their text is
// fetched, so the last key fetched is the record's.
class DamageKeepingStore : public platform::KeyValueStore {
  public:
    explicit DamageKeepingStore(std::unique_ptr<platform::KeyValueStore> pInner);
    ~DamageKeepingStore() override;
    DamageKeepingStore(const DamageKeepingStore&) = delete;
    DamageKeepingStore& operator=(const DamageKeepingStore&) = delete;

    // The marker inside a kept copy's key.
    static constexpr const char* kMarker = ".damaged-";
    // The key a kept copy belongs to, or empty when pKey is no kept copy.
    static std::string OriginalKey(const std::string& pKey);

    // Every call first writes a record held by SetRecordLater, so nobody sees it late.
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
    bool IsPersistent() const override { return inner_->IsPersistent(); }
    const std::string& PersistenceMessage() const override { return inner_->PersistenceMessage(); }

    // Holds the number while the inner store lives in memory only, where a crash loses every
    // write anyway; a store that reaches a save gets every text at once. A key not yet written
    // this run is written at once too, so that a damaged text is kept exactly as before.
    bool SetRecordLater(const std::string& pKey, double pValue, NumberRecord pText) override;

    platform::KeyValueStore& inner() {
        WriteHeld();
        return *inner_;
    }

  private:
    // Keeps the stored text of pKey aside when it is damaged and pNew (null for a delete) would
    // replace it. Each key is looked at once a run: after that the text is the game's own.
    void KeepIfDamaged(const std::string& pKey, const std::string* pNew);
    // Writes the held record, if any, to the inner store.
    void WriteHeld() const {
        if (held_.text != nullptr) WriteHeldNow();
    }
    void WriteHeldNow() const;
    // Forgets the held record when pKey is about to be written over or deleted.
    void DropHeld(const std::string& pKey) {
        if (held_.text != nullptr && pKey == held_.key) held_.text = nullptr;
    }

    struct Held {
        std::string key;
        double value = 0;
        NumberRecord text = nullptr;  // null when nothing is held
    };

    std::unique_ptr<platform::KeyValueStore> inner_;
    std::unordered_set<std::string> settled_;
    std::string lastSettled_;
    mutable std::string lastRead_;
    mutable Held held_;
    mutable std::string heldText_;  // reused by every write of a held record
};

// The game's store around pStore.
std::unique_ptr<platform::KeyValueStore> KeepDamagedRecords(std::unique_ptr<platform::KeyValueStore> pStore);

}  // namespace ferro::persistence
