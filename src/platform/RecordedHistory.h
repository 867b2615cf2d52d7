#pragma once
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ferro::platform {

// The recording stand-ins (audio cues, HUD calls, spawned visuals, analytics events) serve tests
// and headless runs that last hours. They keep the most recent entries only: once a list holds
// kRecordedHistoryLimit entries, its older half is dropped, so memory stays bounded and, once
// the first entry has reserved the room, recording allocates nothing more (a copied entry's own
// strings aside).
inline constexpr std::size_t kRecordedHistoryLimit = 4096;

template <typename T>
void RecordRecent(std::vector<T>& pHistory, T pEntry) {
    // All the room at the first entry: one allocation instead of a dozen growths.
    if (pHistory.capacity() < kRecordedHistoryLimit) pHistory.reserve(kRecordedHistoryLimit);
    if (pHistory.size() >= kRecordedHistoryLimit) {
        pHistory.erase(pHistory.begin(),
                       pHistory.begin() + static_cast<std::ptrdiff_t>(kRecordedHistoryLimit / 2));
    }
    pHistory.push_back(std::move(pEntry));
}

}  // namespace ferro::platform
