/*
 * Keeps the popup's texts and button states in step with the harbour's stock. Opening fills the
 * entries and subscribes to the stock, money and advert events; until closing, a stock or money
 * event reruns the same full update, so the state is rebuilt from the stock rather than patched.
 * The selling and loading handlers close the popup first and let the scheduler act on the harbour
 * kCloseSeconds later, for a sale only once the rewarded advert calls back. The harbour must
 * outlive this model and those delayed calls.
 */
#include "harbour/StockPopUpModel.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "harbour/HarbourController.h"
#include "logistics/Container.h"
#include "platform/Scheduler.h"
#include "services/AdsManager.h"

namespace ferro::harbour {

using logistics::Container;

StockPopUpModel::StockPopUpModel(HarbourController& pHarbour) : harbour_(pHarbour) {}

StockPopUpModel::~StockPopUpModel() {
    // The subscribed handlers hold `this` and the events are static, so they must be removed
    // before the model goes away.
    Close();
}

bool StockPopUpModel::HarbourButtonTap() {
    if (checkTutorial && !checkTutorial(kTutorialKey)) return false;
    Init();
    return true;
}

void StockPopUpModel::Init() {
    // The boxes are made once, one per slot of the capacity.
    if (entries.empty())
        entries.resize(static_cast<std::size_t>(std::max(0, harbour_.harbourStock.maxContainers)));
    isOpen = true;
    UpdateEntries();
    // A handle of 0 means not subscribed. Without this test a second Init while open would
    // overwrite the first handle, and Close could no longer remove that subscription.
    if (stockSubscription_ == 0)
        stockSubscription_ = HarbourStock::OnStockUpdate.Subscribe([this] { UpdateEntries(); });
    if (moneySubscription_ == 0)
        moneySubscription_ = core::GameManager::OnMoneyUpdate.Subscribe([this] { UpdateEntries(); });
    if (adsSubscription_ == 0)
        adsSubscription_ = services::AdsManager::OnAdsAvailableUpdate.Subscribe(
            [this](bool pAvailable) { SetAdsState(pAvailable); });
    const services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    // The event brings only later changes, so the present state is read once on opening. A missing
    // adverts manager counts as no advert available.
    SetAdsState(ads != nullptr && ads->adsAvailable);
}

void StockPopUpModel::UpdateEntries() {
    const HarbourStock& stock = harbour_.harbourStock;
    totalSellValue = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i < stock.allContainers.size()) {
            const Container* container = stock.allContainers[i];
            entries[i].visible = true;
            entries[i].productID = container->containerLoad.id;
            totalSellValue += stock.GetContainerValue(container);
        } else {
            entries[i].visible = false;
            // Boxes past the end of the stock are cleared as well as hidden, so that no product of
            // a container already gone stays behind.
            entries[i].productID = 0;
        }
    }
    // The texts are put together in place, so that their memory is kept from one update to the next.
    shipButtonPriceText.assign("+<sprite=0>$");
    shipButtonPriceText += core::ToolCollection::GetNumberString(totalSellValue);

    // The order of the cases matters: a ship that still needs cargo comes before selling, so the
    // advert sale is offered only when the ship needs nothing. A stock worth 0 in total falls
    // through to the last case, like an empty one.
    if (harbour_.containerShip.ShipNeeds() && !stock.allContainers.empty()) {
        shipButtonEnabled = true;
        sellButtonEnabled = false;
        sellButtonDisabled = false;
    } else if (totalSellValue > 0) {
        shipButtonEnabled = false;
        sellButtonEnabled = true;
        sellButtonEnabledPriceText.assign("+ <sprite=0>");
        // The sell button shows the multiplied sum: a stock worth 120 is announced as 600, the
        // same factor that SellButton hands to the sale.
        sellButtonEnabledPriceText += core::ToolCollection::GetNumberString(totalSellValue * kAdMultiplier);
        sellButtonDisabled = false;
    } else {
        shipButtonEnabled = false;
        sellButtonEnabled = false;
        sellButtonDisabled = true;
    }
    // With 3 containers and room for 25 this reads "3/25".
    amountText.assign(std::to_string(stock.allContainers.size()));
    amountText += '/';
    amountText += std::to_string(stock.maxContainers);
}

void StockPopUpModel::SetAdsState(bool pAdsAvailable) {
    sellButtonDisabledPriceText = pAdsAvailable ? "STOCK\nEMPTY" : "LOADING\n ADS";
}

void StockPopUpModel::CloseAll() {
    // Our own subscriptions are dropped before outside code runs. If that callback closes this
    // popup again, Close finds only zero handles and does nothing more.
    Close();
    if (onCloseAllPopUps) onCloseAllPopUps();
}

void StockPopUpModel::SellButton() {
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) return;
    // The delayed sale captures this pointer instead of the model, so it does not depend on the
    // popup once it has been scheduled.
    HarbourController* harbour = &harbour_;
    ads->ShowRewardedAd(
        [this, harbour] {
            CloseAll();
            if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
                scheduler->DelayedCall(kCloseSeconds,
                                       [harbour] { harbour->harbourStock.SellAllContainers(kAdMultiplier); });
        },
        nullptr, kAdReason);
}

void StockPopUpModel::ShipButton() {
    CloseAll();
    HarbourController* harbour = &harbour_;
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(kCloseSeconds,
                               [harbour] { harbour->harbourStock.SellAllToShip(harbour->containerShip); });
}

void StockPopUpModel::Close() {
    isOpen = false;
    if (stockSubscription_ != 0) HarbourStock::OnStockUpdate.Unsubscribe(stockSubscription_);
    if (moneySubscription_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneySubscription_);
    if (adsSubscription_ != 0) services::AdsManager::OnAdsAvailableUpdate.Unsubscribe(adsSubscription_);
    // Zeroing the handles makes a repeated Close harmless and lets the next Init subscribe afresh.
    stockSubscription_ = 0;
    moneySubscription_ = 0;
    adsSubscription_ = 0;
}

std::vector<StockEntryRow> StockPopUpModel::GetProductRows() const {
    const HarbourStock& stock = harbour_.harbourStock;
    std::vector<StockEntryRow> rows;
    for (const Container* container : stock.allContainers) {
        const int id = container->containerLoad.id;
        bool known = false;
        // A linear search through the rows made so far keeps the order of first appearance.
        // Products 4, 7, 4 give two rows: 4 with amount 2 and 7 with amount 1; at a value of 30
        // each, the first row shows 60.
        for (const StockEntryRow& row : rows) known = known || row.productID == id;
        if (known) continue;
        StockEntryRow row;
        row.productID = id;
        row.amount = stock.GetAmountOfID(id);
        row.amountText = "x" + std::to_string(row.amount);
        row.valueText =
            "<sprite=0>" + core::ToolCollection::GetIntStringFromDouble(stock.GetValueOfID(id) * row.amount);
        rows.push_back(row);
    }
    return rows;
}

void StockPopUpModel::ProductRowShipButton(int pProductID) {
    // The camera request and the delayed loading are given the same half second, so the loading is
    // due as the camera move ends.
    if (harbour_.onMoveCamera) harbour_.onMoveCamera(harbour_.collectFocusPoint, kCloseSeconds);
    CloseAll();
    HarbourController* harbour = &harbour_;
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(kCloseSeconds,
                               [harbour, pProductID] { harbour->CheckLoadToShip(pProductID); });
}

}  // namespace ferro::harbour
