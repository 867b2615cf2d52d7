#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BrowserStorage.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace ferro::web {

// The save in a browser: every key lives in memory, and the whole save is one storage entry
// written in one go. A save-all (a batch) writes it as it commits; the odd write outside a batch
// (the play-time timer, every frame) only marks it, and the frontend writes it every few seconds
// and when the page goes.
//
// A full or refused storage keeps the game running on what is in memory and says so once, in the
// desktop's words. An entry that is not a save, or a value of a shape no record has, is moved
// aside under a name of its own, never dropped.
class WebStore : public platform::KeyValueStore {
  public:
    static constexpr const char* kFormat = "ferrodale-save-1";

    // pLog must outlive the store.
    WebStore(std::unique_ptr<BrowserStorage> pStorage, std::string pEntry, platform::Log& pLog);

    // Reads the entry. Empty when the save can be written, else the player's message.
    std::string Load();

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
    bool IsPersistent() const override { return persistent_; }

    // Writes the save when something changed since it was last written, unless a batch is open.
    void FlushIfChanged();
    // "Progress cannot be saved: ..." once the save lives only in memory.
    const std::string& message() const { return message_; }
    // Where the last damaged entry or values went; empty when nothing was moved aside.
    const std::string& movedAside() const { return movedAside_; }

  private:
    void Changed();
    void Write();
    void GoInMemory(STORAGEREPLY pReply, const std::string& pWhat);
    bool MoveAside(const std::string& pText, const std::string& pWhy);

    std::unique_ptr<BrowserStorage> storage_;
    std::string entry_;
    platform::Log& log_;
    std::map<std::string, std::variant<std::string, int>> values_;
    int batchDepth_ = 0;
    bool changed_ = false;
    bool persistent_ = true;
    std::string message_;
    std::string movedAside_;
};

}  // namespace ferro::web
