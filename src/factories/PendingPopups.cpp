/*
 * Keeps the open popups and the waiting overlays as two separate lists. Overlays are searched
 * oldest first, and Confirm, Finish and Dismiss each remove theirs through Take, differing only in
 * the action they run afterwards. Open adds a popup only when its name is not yet listed.
 */
#include "factories/PendingPopups.h"

#include <algorithm>
#include <utility>

namespace ferro::factories {

bool PendingPopups::HasOverlay(const std::string& pName) const {
    return FindOverlay(pName) != nullptr;
}

// The result points into the vector, so adding or removing an overlay can leave it dangling.
const OverlayRequest* PendingPopups::FindOverlay(const std::string& pName) const {
    for (const auto& request : overlays)
        if (pName.empty() || request.name == pName) return &request;
    return nullptr;
}

bool PendingPopups::Take(const std::string& pName, OverlayRequest& pRequest) {
    for (auto it = overlays.begin(); it != overlays.end(); ++it) {
        if (!pName.empty() && it->name != pName) continue;
        pRequest = std::move(*it);
        overlays.erase(it);
        return true;
    }
    return false;
}

bool PendingPopups::Confirm(const std::string& pName) {
    OverlayRequest request;
    if (!Take(pName, request)) return false;
    // The request now lives in this local, so its action can change the overlay list without
    // destroying itself; a request without an action still counts as confirmed.
    if (request.onConfirm) request.onConfirm();
    return true;
}

bool PendingPopups::Finish(const std::string& pName) {
    OverlayRequest request;
    if (!Take(pName, request)) return false;
    if (request.onFinish) request.onFinish();
    return true;
}

bool PendingPopups::Dismiss(const std::string& pName) {
    OverlayRequest request;
    return Take(pName, request);
}

void PendingPopups::Open(const std::string& pName, POPUPANIMATION pAnimation) {
    // A popup that is already open keeps its first animation.
    if (!IsOpen(pName)) popups.push_back({pName, pAnimation});
}

bool PendingPopups::IsOpen(const std::string& pName) const {
    return std::any_of(popups.begin(), popups.end(), [&](const OpenPopUp& p) { return p.name == pName; });
}

void PendingPopups::Close(const std::string& pName) {
    popups.erase(
        std::remove_if(popups.begin(), popups.end(), [&](const OpenPopUp& p) { return p.name == pName; }),
        popups.end());
}

void PendingPopups::CloseAll() {
    // Waiting overlays and notifications stay.
    popups.clear();
}

}  // namespace ferro::factories
