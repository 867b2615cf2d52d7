#pragma once
#include <string>
#include <vector>

namespace ferro::platform {

// The persistent key-value store every record lives in. Strings and integers share one key space.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& pKey) const = 0;
    // The stored text, or an empty text when the key is absent.
    virtual std::string GetString(const std::string& pKey) const = 0;
    virtual std::string GetString(const std::string& pKey, const std::string& pDefault) const = 0;
    virtual void SetString(const std::string& pKey, const std::string& pValue) = 0;
    virtual int GetInt(const std::string& pKey, int pDefault) const = 0;
    virtual void SetInt(const std::string& pKey, int pValue) = 0;
    virtual void DeleteKey(const std::string& pKey) = 0;

    // How the text of a record that carries one number is made from it.
    using NumberRecord = void (*)(double pValue, std::string& pText);
    // For a record written on every frame. A store that may keeps the number and makes the text
    // when it is next asked anything, so that every reader and every save sees the same text as
    // after SetString. False when the text is wanted now: the caller then writes it itself.
    virtual bool SetRecordLater(const std::string& /*pKey*/, double /*pValue*/, NumberRecord /*pText*/) {
        return false;
    }

    // Every key, sorted. For support tools and checks, not for game rules.
    virtual std::vector<std::string> Keys() const = 0;

    // Groups the writes between the two calls so that they land all together or not at all
    // (save-all). Nested groups join the outermost one.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}

    // False when writes only live in memory (the save location could not be written).
    virtual bool IsPersistent() const { return false; }
    // Why writes stopped reaching the save while playing, for the player's notice; empty when
    // they do (or when the store cannot tell).
    virtual const std::string& PersistenceMessage() const {
        static const std::string kNone;
        return kNone;
    }
};

// Opens a batch on construction and commits it when leaving the scope.
class StoreBatch {
  public:
    explicit StoreBatch(KeyValueStore& pStore) : store_(pStore) { store_.BeginBatch(); }
    ~StoreBatch() { store_.CommitBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

  private:
    KeyValueStore& store_;
};

}  // namespace ferro::platform
