// Record readers: any stored text either fails to read, or reads into a record whose own text
// reads back as the same record (what the game writes, it reads back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/App.h"
#include "persistence/RecordCheck.h"
#include "persistence/Records.h"
#include "persistence/TimerRecords.h"

using namespace ferro::persistence;

namespace {

// Compares texts rather than fields, so a record needs no equality operator. The input may have
// values replaced on the first read, but the text written from it must read back with none
// replaced.
template <typename Record>
void RoundTrip(const std::string& pText) {
    Record first;
    std::string error;
    std::vector<ClampedValue> replaced;
    if (!first.ReadText(pText, error, replaced)) return;
    const std::string written = first.ToText();
    Record second;
    replaced.clear();
    // abort() makes the fuzzer stop and keep the input that broke the round trip.
    if (!second.ReadText(written, error, replaced) || !replaced.empty() || second.ToText() != written)
        std::abort();
}

// The same check for records whose ReadText takes no list of replaced values.
template <typename Record>
void RoundTripPlain(const std::string& pText) {
    Record first;
    std::string error;
    if (!first.ReadText(pText, error)) return;
    const std::string written = first.ToText();
    Record second;
    if (!second.ReadText(written, error) || second.ToText() != written) std::abort();
}

// Inside this template Timer is the parameter and hides the persistence type of that name, so
// LiveTimer goes through the same code.
template <typename Timer>
void RoundTripTimer(const std::string& pText) {
    Timer first;
    std::string error;
    std::vector<ClampedValue> replaced;
    if (!Timer::FromJson(pText, first, error, &replaced)) return;
    const std::string written = first.ToJson();
    Timer second;
    replaced.clear();
    if (!Timer::FromJson(written, second, error, &replaced) || !replaced.empty() ||
        second.ToJson() != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    // Static, so one App stays current across inputs instead of being rebuilt for each.
    static ferro::core::App app;
    const std::string text(reinterpret_cast<const char*>(pData), pSize);
    RoundTrip<SaveWorldClass>(text);
    RoundTrip<GeneralSaveClass>(text);
    RoundTripPlain<SettingsSaveClass>(text);
    RoundTripPlain<TutorialSaveClass>(text);
    RoundTripTimer<Timer>(text);
    RoundTripTimer<LiveTimer>(text);
    std::string reason;
    // Tries the text under each key and ignores the verdict, since either answer is acceptable
    // here.
    for (const char* key :
         {"W_1", "General", "Settings", "Tut_W1", "IdleTimer_W1", "HarbourOrder_Harbour_W1", "GDPR"})
        CheckRecord(key, text, reason);
    return 0;
}
