#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/PopUpAnimation.h"

namespace ferro::factories {

class FactoryController;

using core::POPUPANIMATION;

// An overlay the rules asked for and the interface has not finished yet: its name, texts and
// what happens on its buttons. The interface shows it and calls Confirm or Finish.
struct OverlayRequest {
    std::string name;
    std::string text;
    std::string buttonText;
    FactoryController* factory = nullptr;
    std::function<void()> onConfirm;  // the confirm button
    std::function<void()> onFinish;   // the overlay's animation has ended
};

// Popup and overlay state as the rules leave it for the interface: which popups are open, which
// overlays wait, and the in-game notices posted. The popup manager reads and completes them.
class PendingPopups {
  public:
    static constexpr const char* kTypeName = "PendingPopups";

    struct OpenPopUp {
        std::string name;
        POPUPANIMATION animation = POPUPANIMATION::NONE;
    };

    std::vector<OverlayRequest> overlays;
    std::vector<OpenPopUp> popups;
    std::vector<std::string> notifications;
    int notEnoughDiamondsShown = 0;

    void RequestOverlay(OverlayRequest pRequest) { overlays.push_back(std::move(pRequest)); }
    bool HasOverlay(const std::string& pName) const;
    const OverlayRequest* FindOverlay(const std::string& pName) const;
    // Presses the confirm button of the first waiting overlay of that name (any name when empty)
    // and removes it. False when there is none.
    bool Confirm(const std::string& pName = "");
    // Ends the first waiting overlay of that name and runs its finish action.
    bool Finish(const std::string& pName = "");
    // Closes the overlay without its actions (the background was tapped).
    bool Dismiss(const std::string& pName = "");

    void Open(const std::string& pName, POPUPANIMATION pAnimation = POPUPANIMATION::NONE);
    bool IsOpen(const std::string& pName) const;
    void Close(const std::string& pName);
    void CloseAll();

    void Notify(const std::string& pText) { notifications.push_back(pText); }
    void ShowNotEnoughDiamonds() { ++notEnoughDiamondsShown; }

  private:
    // Takes the request out first, so its action may ask for further overlays.
    bool Take(const std::string& pName, OverlayRequest& pRequest);
};

}  // namespace ferro::factories
