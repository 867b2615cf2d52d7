#pragma once
#include <map>
#include <string>
#include <variant>

#include "platform/KeyValueStore.h"

namespace ferro::platform {

// A store that keeps everything in memory: tests, and the fallback when no save can be written.
class MemoryStore : public KeyValueStore {
  public:
    bool HasKey(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey) const override;
    std::string GetString(const std::string& pKey, const std::string& pDefault) const override;
    void SetString(const std::string& pKey, const std::string& pValue) override;
    int GetInt(const std::string& pKey, int pDefault) const override;
    void SetInt(const std::string& pKey, int pValue) override;
    void DeleteKey(const std::string& pKey) override;
    std::vector<std::string> Keys() const override;

    // Number of set and delete calls so far; lets tests see what a step wrote.
    int writeCount = 0;

  private:
    std::map<std::string, std::variant<std::string, int>> values_;
};

}  // namespace ferro::platform
