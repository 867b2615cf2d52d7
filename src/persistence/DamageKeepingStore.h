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

    bool HasKey(const std::string& pKey) const override { return inner_->HasKey(pKey); }
    std::string GetString(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey, const std::string& pDefault) const override;
    void SetString(const std::string& pKey, const std::string& pValue) override;
    int GetInt(const std::string& pKey, int pDefault) const override {
        return inner_->GetInt(pKey, pDefault);
    }
    void SetInt(const std::string& pKey, int pValue) override { inner_->SetInt(pKey, pValue); }
    void DeleteKey(const std::string& pKey) override;
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    void BeginBatch() override { inner_->BeginBatch(); }
    void CommitBatch() override { inner_->CommitBatch(); }
    bool IsPersistent() const override { return inner_->IsPersistent(); }
    const std::string& PersistenceMessage() const override { return inner_->PersistenceMessage(); }

    platform::KeyValueStore& inner() { return *inner_; }

  private:
    // Keeps the stored text of pKey aside when it is damaged and pNew (null for a delete) would
    // replace it. Each key is looked at once a run: after that the text is the game's own.
    void KeepIfDamaged(const std::string& pKey, const std::string* pNew);

    std::unique_ptr<platform::KeyValueStore> inner_;
    std::unordered_set<std::string> settled_;
    std::string lastSettled_;
    mutable std::string lastRead_;
};

// The game's store around pStore.
std::unique_ptr<platform::KeyValueStore> KeepDamagedRecords(std::unique_ptr<platform::KeyValueStore> pStore);

}  // namespace ferro::persistence
