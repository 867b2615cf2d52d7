/*
 * Wraps another key-value store and puts two steps in front of it. Calls that read or change
 * records first write out the one number that may be held, and SetString and DeleteKey also pass
 * through KeepIfDamaged before the old text is replaced. settled_ joins the two steps:
 * KeepIfDamaged adds each key it looks at, and SetRecordLater holds numbers for those keys only.
 */
#include "persistence/DamageKeepingStore.h"

#include <utility>

#include "core/App.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/RecordCheck.h"
#include "persistence/RecordJson.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

namespace {

// A text that starts as a JSON object or list but does not parse: a truncated or flipped record.
bool BrokenJson(const std::string& pText, std::string& pReason) {
    // Empty text or a bare value such as 12 is not judged here and gives false, while {"a":1
    // without its closing brace gives true.
    const auto first = pText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (pText[first] != '{' && pText[first] != '[')) return false;
    platform::JsonReader::Json parsed;
    return !platform::JsonReader("", pReason).Parse(pText, parsed);
}

}  // namespace

DamageKeepingStore::DamageKeepingStore(std::unique_ptr<platform::KeyValueStore> pInner)
    : inner_(std::move(pInner)) {
    // The sink is static and captures this, so the destructor has to clear it.
    platform::JsonReader::SetReplacedSink([this](const platform::JsonReader::Replaced& pNote) {
        if (core::App* app = core::App::Current())
            app->log().Warning(lastRead_ + ": member \"" + pNote.member + "\" was " + pNote.value +
                               ", loaded as " + pNote.used);
    });
}

DamageKeepingStore::~DamageKeepingStore() {
    // The held number exists nowhere else, so it is written while inner_ is still alive.
    WriteHeld();
    platform::JsonReader::SetReplacedSink(nullptr);
}

std::string DamageKeepingStore::OriginalKey(const std::string& pKey) {
    // The last marker counts, so a copy of a copy leads back to the copy it was made from:
    // "a.damaged-0" gives "a", and "a.damaged-0.damaged-0" gives "a.damaged-0".
    const auto at = pKey.rfind(kMarker);
    return at == std::string::npos || at == 0 ? std::string() : pKey.substr(0, at);
}

bool DamageKeepingStore::HasKey(const std::string& pKey) const {
    // A key deleted earlier in this run may since exist only in held_, and the inner store would
    // not find it.
    WriteHeld();
    return inner_->HasKey(pKey);
}

std::string DamageKeepingStore::GetString(const std::string& pKey) const {
    WriteHeld();
    lastRead_ = pKey;
    return inner_->GetString(pKey);
}

std::string DamageKeepingStore::GetString(const std::string& pKey, const std::string& pDefault) const {
    WriteHeld();
    lastRead_ = pKey;
    return inner_->GetString(pKey, pDefault);
}

void DamageKeepingStore::SetString(const std::string& pKey, const std::string& pValue) {
    // Dropping comes first, or WriteHeld would write a number that is replaced at once.
    DropHeld(pKey);
    WriteHeld();
    KeepIfDamaged(pKey, &pValue);
    inner_->SetString(pKey, pValue);
}

int DamageKeepingStore::GetInt(const std::string& pKey, int pDefault) const {
    WriteHeld();
    return inner_->GetInt(pKey, pDefault);
}

void DamageKeepingStore::SetInt(const std::string& pKey, int pValue) {
    DropHeld(pKey);
    WriteHeld();
    inner_->SetInt(pKey, pValue);
}

void DamageKeepingStore::DeleteKey(const std::string& pKey) {
    DropHeld(pKey);
    WriteHeld();
    KeepIfDamaged(pKey, nullptr);
    inner_->DeleteKey(pKey);
}

std::vector<std::string> DamageKeepingStore::Keys() const {
    WriteHeld();
    return inner_->Keys();
}

void DamageKeepingStore::BeginBatch() {
    // A number held before the batch is written ahead of it, and CommitBatch writes one held
    // during the batch before closing it.
    WriteHeld();
    inner_->BeginBatch();
}

void DamageKeepingStore::CommitBatch() {
    WriteHeld();
    inner_->CommitBatch();
}

bool DamageKeepingStore::SetRecordLater(const std::string& pKey, double pValue, NumberRecord pText) {
    if (inner_->IsPersistent()) {
        WriteHeld();
        return false;
    }
    // Repeated updates of one key only replace the number, so the text is made once, when the next
    // call needs it.
    if (held_.text != nullptr && pKey == held_.key) {
        held_.value = pValue;
        held_.text = pText;
        return true;
    }
    // WriteHeldNow goes past KeepIfDamaged, so only a key already looked at may be held. For a new
    // key the caller gets false and has to write the text itself; doing so through SetString
    // settles the key for the next call.
    const bool settled = (!lastSettled_.empty() && pKey == lastSettled_) || settled_.count(pKey) != 0;
    if (!settled) return false;
    // There is room for one held record, so another key's number is written out before it is
    // replaced.
    WriteHeld();
    held_.key = pKey;
    held_.value = pValue;
    held_.text = pText;
    return true;
}

void DamageKeepingStore::WriteHeldNow() const {
    const NumberRecord text = held_.text;
    // Cleared before the conversion and the write, so that a call back into this store would not
    // write the record twice.
    held_.text = nullptr;
    text(held_.value, heldText_);
    // The key was written this run already, so there is no damaged text left to keep.
    inner_->SetString(held_.key, heldText_);
}

void DamageKeepingStore::KeepIfDamaged(const std::string& pKey, const std::string* pNew) {
    // A record written on every frame is the last one settled: no hash for it.
    if (!lastSettled_.empty() && pKey == lastSettled_) return;
    const bool first = settled_.insert(pKey).second;
    lastSettled_ = pKey;
    if (!first || !inner_->HasKey(pKey)) return;
    const std::string old = inner_->GetString(pKey);
    std::string reason;
    if (pNew != nullptr && *pNew == old) return;
    // Keys the check does not know yet still keep a record that is no longer JSON at all.
    if (CheckRecord(pKey, old, reason) && !BrokenJson(old, reason)) return;

    core::App* app = core::App::Current();
    const std::string stamp = app != nullptr ? StampText(app->clock().LocalNowTicks()) : "0";
    std::string copy = pKey + kMarker + stamp;
    // A copy name already taken gets a counter: "a.damaged-0" is followed by "a.damaged-0-2", then
    // "a.damaged-0-3".
    for (int counter = 2; inner_->HasKey(copy); ++counter)
        copy = pKey + kMarker + stamp + "-" + std::to_string(counter);
    // The copy is stored before the caller replaces or deletes the original.
    inner_->SetString(copy, old);
    // Settling the copy too keeps a later write or delete of it in this run from making a copy of
    // the copy.
    settled_.insert(copy);
    if (app != nullptr)
        app->log().Error("Damaged record " + pKey + " (" + reason + ") kept as " + copy + " before " +
                         (pNew != nullptr ? "it is written again" : "it is deleted"));
}

// Takes ownership of pStore, which must not be null because the calls go straight through it.
std::unique_ptr<platform::KeyValueStore> KeepDamagedRecords(std::unique_ptr<platform::KeyValueStore> pStore) {
    return std::make_unique<DamageKeepingStore>(std::move(pStore));
}

}  // namespace ferro::persistence
