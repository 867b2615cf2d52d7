#pragma once
#include <functional>
#include <string>

namespace ferro::harbour {

// The overlay "PirateOverlayPopUp": a large cash sum for watching a rewarded advert.
class CashPirate {
  public:
    static constexpr const char* kOverlayName = "PirateOverlayPopUp";
    static constexpr const char* kAdReason = "CASHPIRATE";
    // Minutes of idle income the pirate offers.
    static constexpr double kIdleCashFactor = 400;
    // How long the cash icons fly to the HUD counter; the cash is paid when they land.
    static constexpr float kCashFlightSeconds = 0.5f;

    CashPirate() = default;
    CashPirate(const CashPirate&) = delete;
    CashPirate& operator=(const CashPirate&) = delete;

    double cash = 0;
    bool isOpen = false;
    bool collectButtonVisible = false;
    std::string collectButtonText;

    // Runs whenever the overlay goes away, collected or not; the notices re-offer the pirate later.
    std::function<void()> onClosed;
    // Hides the HUD's pirate button once the reward lands.
    std::function<void()> onHidePirateButton;

    void Open();
    // Asks for the advert; a failed or cancelled one pays nothing and leaves the button hidden.
    void Collect();
    void Close();
};

}  // namespace ferro::harbour
