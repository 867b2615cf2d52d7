#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace ferro::harbour {

class HarbourController;

// One picture box of the stock popup: a slot's product picture, or hidden.
struct StockBoxEntry {
    bool visible = false;
    int productID = 0;
};

// A per-product row of the stock: the product, "x" + amount and the row's value.
struct StockEntryRow {
    int productID = 0;
    int amount = 0;
    std::string amountText;  // "x3"
    std::string valueText;   // "<sprite=0>" + the integer text of value x amount
};

// The state of the popup "StockPopUp": the stock's slots, its worth, and the ship and sell
// buttons with their texts. The view draws it; the buttons' handlers are here.
class StockPopUpModel {
  public:
    static constexpr const char* kPopUpName = "StockPopUp";
    static constexpr const char* kTutorialKey = "HARBOURBUTTON";
    static constexpr const char* kAdReason = "SELLSTOCK";
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr double kAdMultiplier = 5;

    explicit StockPopUpModel(HarbourController& pHarbour);
    ~StockPopUpModel();
    StockPopUpModel(const StockPopUpModel&) = delete;
    StockPopUpModel& operator=(const StockPopUpModel&) = delete;

    std::vector<StockBoxEntry> entries;
    double totalSellValue = 0;
    bool shipButtonEnabled = false;
    std::string shipButtonPriceText;
    bool sellButtonEnabled = false;
    std::string sellButtonEnabledPriceText;
    bool sellButtonDisabled = false;
    std::string sellButtonDisabledPriceText;
    std::string amountText;
    bool isOpen = false;

    // Asks whether a tutorial gate is open; unset means every gate is open.
    std::function<bool(const std::string&)> checkTutorial;
    // Closes every popup; the popup manager answers it. This popup closes itself either way.
    std::function<void()> onCloseAllPopUps;

    // The harbour button on the map: opens the popup when the tutorial allows it.
    bool HarbourButtonTap();

    // Opening: fill the entries, listen to the stock, the cash and the advert availability.
    void Init();
    void UpdateEntries();
    void SetAdsState(bool pAdsAvailable);
    void SellButton();
    void ShipButton();
    void Close();

    // The stock grouped by product, in order of first appearance.
    std::vector<StockEntryRow> GetProductRows() const;
    void ProductRowShipButton(int pProductID);

  private:
    void CloseAll();

    HarbourController& harbour_;
    platform::Event<>::Handle stockSubscription_ = 0;
    platform::Event<>::Handle moneySubscription_ = 0;
    platform::Event<bool>::Handle adsSubscription_ = 0;
};

}  // namespace ferro::harbour
