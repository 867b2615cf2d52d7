/*
 * Keeps the game's values in a map in memory and saves them as one JSON text in a single browser
 * storage entry. Load fills the map first and moves aside what it cannot use; setters then change
 * the map and mark it changed. The text is written when the outermost batch commits or a flush
 * finds changes outside a batch. Once storage fails, the store goes on in memory and message_
 * holds the reason for the player.
 */
#include "WebStore.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace ferro::web {

namespace {

using nlohmann::json;

std::string PlayerReason(STORAGEREPLY pReply) {
    return pReply == STORAGEREPLY::FULL ? "the browser's storage is full"
                                        : "the browser refuses to store data";
}

}  // namespace

WebStore::WebStore(std::unique_ptr<BrowserStorage> pStorage, std::string pEntry, platform::Log& pLog)
    : storage_(std::move(pStorage)), entry_(std::move(pEntry)), log_(pLog) {}

// Returns the text for the player, empty when all is well. An absent entry is simply a new game,
// but any other failed read stops later writes, so a save that could not be read is not
// overwritten.
std::string WebStore::Load() {
    std::string text;
    const STORAGEREPLY reply = storage_->Read(entry_, text);
    if (reply == STORAGEREPLY::ABSENT) return "";
    if (reply != STORAGEREPLY::OK) {
        GoInMemory(reply, "cannot be read");
        return message_;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which is tested
    // below.
    const json save = json::parse(text, nullptr, false);
    const json* values = nullptr;
    if (!save.is_discarded() && save.is_object() && save.value("format", "") == kFormat) {
        const auto it = save.find("values");
        if (it != save.end() && it->is_object()) values = &*it;
    }
    if (values == nullptr) {
        // Not a save of ours: set aside whole, and the game starts afresh on an empty save, so
        // the next start does not find the damage again.
        if (!MoveAside(text, "is not a Ferrodale save")) return message_;
        Write();
        return message_;
    }
    // Values are sorted one at a time, so one bad value does not cost the rest: "abc" and 12 are
    // kept, while 1.5, true or 3000000000, which is too big for an int, go to damaged.
    json damaged = json::object();
    for (const auto& [key, value] : values->items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else if (value.is_number_integer() &&
                   value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
            values_[key] = static_cast<int>(value.get<std::int64_t>());
        } else {
            damaged[key] = value;
        }
    }
    if (!damaged.empty()) {
        json aside = {{"format", kFormat}, {"values", damaged}};
        if (!MoveAside(aside.dump(-1, ' ', false, json::error_handler_t::replace),
                       "holds values of no known shape"))
            return message_;
        // The entry itself keeps only what could be read.
        Write();
    }
    return message_;
}

// Copies pText to a new entry and leaves the original alone; replacing that is the caller's next
// step, taken only on true.
bool WebStore::MoveAside(const std::string& pText, const std::string& pWhy) {
    const std::string base = entry_ + ".damaged-" + storage_->LocalStamp();
    std::string name = base;
    std::string existing;
    // The stamp counts whole seconds, so a name may be taken already; then "-2", "-3" and so on
    // are tried. Any reply but OK ends the search, and the write that follows shows whether
    // storage works.
    for (int n = 2; storage_->Read(name, existing) == STORAGEREPLY::OK; ++n)
        name = base + "-" + std::to_string(n);
    const STORAGEREPLY reply = storage_->Write(name, pText);
    if (reply != STORAGEREPLY::OK) {
        // The damaged text stays where it is, and nothing overwrites it.
        persistent_ = false;
        message_ = "Progress cannot be saved: the save is damaged and could not be set aside";
        log_.Error("Save " + entry_ + " " + pWhy + " and could not be moved aside (" + PlayerReason(reply) +
                   "); progress is kept in memory only");
        return false;
    }
    movedAside_ = name;
    log_.Warning("Save " + entry_ + " " + pWhy + "; moved aside to " + name);
    return true;
}

// Only the first failure is logged and kept as the message. Nothing here sets persistent_ back to
// true, so the store stays in memory from then on.
void WebStore::GoInMemory(STORAGEREPLY pReply, const std::string& pWhat) {
    if (!persistent_) return;
    persistent_ = false;
    message_ = "Progress cannot be saved: " + PlayerReason(pReply);
    log_.Error("Save " + entry_ + " " + pWhat + " (" + PlayerReason(pReply) +
               "); progress is kept in memory only and will not be saved");
}

bool WebStore::HasKey(const std::string& pKey) const {
    return values_.count(pKey) != 0;
}

std::string WebStore::GetString(const std::string& pKey) const {
    return GetString(pKey, std::string());
}

// A stored int is given as text, 42 as "42". GetInt does not convert the other way: a stored "42"
// yields its default.
std::string WebStore::GetString(const std::string& pKey, const std::string& pDefault) const {
    const auto it = values_.find(pKey);
    if (it == values_.end()) return pDefault;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::to_string(std::get<int>(it->second));
}

void WebStore::SetString(const std::string& pKey, const std::string& pValue) {
    values_[pKey] = pValue;
    Changed();
}

int WebStore::GetInt(const std::string& pKey, int pDefault) const {
    const auto it = values_.find(pKey);
    if (it == values_.end()) return pDefault;
    if (const auto* i = std::get_if<int>(&it->second)) return *i;
    return pDefault;
}

void WebStore::SetInt(const std::string& pKey, int pValue) {
    values_[pKey] = pValue;
    Changed();
}

// Deleting a key that is not there marks nothing, so it causes no write.
void WebStore::DeleteKey(const std::string& pKey) {
    if (values_.erase(pKey) != 0) Changed();
}

std::vector<std::string> WebStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void WebStore::BeginBatch() {
    ++batchDepth_;
}

// Batches nest: going from 2 to 1 writes nothing, from 1 to 0 writes everything at once. A commit
// without a begin is ignored.
void WebStore::CommitBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ == 0 && changed_) Write();
}

// Does nothing inside an open batch, so a half-finished group of changes does not reach storage.
void WebStore::FlushIfChanged() {
    if (batchDepth_ == 0 && changed_) Write();
}

void WebStore::Changed() {
    changed_ = true;
}

// Replaces the whole entry with the full map. The mark is cleared even in memory-only mode, so
// later flushes do not come back here without a new change.
void WebStore::Write() {
    changed_ = false;
    if (!persistent_) return;
    json values = json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* s = std::get_if<std::string>(&value))
            values[key] = *s;
        else
            values[key] = std::get<int>(value);
    }
    const json save = {{"format", kFormat}, {"values", std::move(values)}};
    // Bytes that are not valid UTF-8 are written as replacement characters; by default dump would
    // throw on them.
    const STORAGEREPLY reply =
        storage_->Write(entry_, save.dump(-1, ' ', false, json::error_handler_t::replace));
    if (reply != STORAGEREPLY::OK) GoInMemory(reply, "could not be written");
}

}  // namespace ferro::web
