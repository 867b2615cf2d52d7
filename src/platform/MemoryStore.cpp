/*
 * Keeps each key's value in one map as either a text or an int, so setting a key again replaces
 * the old value even if it was of the other kind. Reads convert one way only: an int can be read
 * as text, but a text is not parsed as an int.
 */
#include "platform/MemoryStore.h"

namespace ferro::platform {

bool MemoryStore::HasKey(const std::string& pKey) const {
    return values_.count(pKey) != 0;
}

std::string MemoryStore::GetString(const std::string& pKey) const {
    return GetString(pKey, std::string());
}

std::string MemoryStore::GetString(const std::string& pKey, const std::string& pDefault) const {
    auto it = values_.find(pKey);
    if (it == values_.end()) return pDefault;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::to_string(std::get<int>(it->second));
}

void MemoryStore::SetString(const std::string& pKey, const std::string& pValue) {
    values_[pKey] = pValue;
    ++writeCount;
}

int MemoryStore::GetInt(const std::string& pKey, int pDefault) const {
    auto it = values_.find(pKey);
    if (it == values_.end()) return pDefault;
    if (const auto* i = std::get_if<int>(&it->second)) return *i;
    // A text gives the default even when it looks like a number: "7" read with default 0 is 0.
    return pDefault;
}

void MemoryStore::SetInt(const std::string& pKey, int pValue) {
    values_[pKey] = pValue;
    ++writeCount;
}

void MemoryStore::DeleteKey(const std::string& pKey) {
    values_.erase(pKey);
    // Counted even when the key was absent and nothing was erased.
    ++writeCount;
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    // The map iterates in key order, which gives the sorted list the interface promises.
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

}  // namespace ferro::platform
