/*
 * Prepares a factory at world start and keeps its view in step with cash and boosters. InitFactory
 * looks up a supplier for each unlinked input slot, writes the button texts and subscribes to two
 * events. From then on each cash change runs UpdateHighlights, which acts on unlocked factories,
 * and UpdateUnlockOffer, which acts on locked ones; a booster change runs OnBoosterChanged. The
 * results go into view, while the marker for the next factory is shared by all factories through
 * the area manager.
 */
#include "factories/FactoryController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryControllerShared.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "goals/AchievementManager.h"

// A factory's world start and what its view shows.
namespace ferro::factories {

using namespace controller;

FactoryController::FactoryController() = default;

// Both events call back with a bare pointer to this object, so a subscription left behind would
// reach into freed memory. A handle of 0 means that nothing was subscribed.
FactoryController::~FactoryController() {
    if (moneyHandle_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
    if (boostHandle_ != 0) core::BoostUpdates::OnBoostUpdate.Unsubscribe(boostHandle_);
}

// ---- World start and view ----------------------------------------------------------------------

void FactoryController::InitFactory() {
    // Without a library both maximums keep their value, initially 0; level 1 then counts as maxed
    // out (1 >= 0) and no highlight lights up.
    const economy::ValueLibrary* library = Library();
    if (library != nullptr) {
        productionLevelMax = library->GetMaxLevels(factoryProductionValues.factoryRank, true, false);
        sellCostLevelMax = library->GetMaxLevels(factoryProductionValues.factoryRank, false, false);
    }
    CalculateCosts();

    if (inputSets.size() < factoryProductionValues.inputProducts.size())
        inputSets.resize(factoryProductionValues.inputProducts.size());
    if (const FactoryAreaManager* area = Area()) {
        for (std::size_t i = 0; i < factoryProductionValues.inputProducts.size(); ++i) {
            // A supplier set earlier wins over the lookup, which also lets InitFactory run again
            // without changing the links.
            if (inputSets[i].motherFactory != nullptr) continue;
            const int product = factoryProductionValues.inputProducts[i].productID;
            inputSets[i].motherFactory = area->GetFactoryByProductID(product);
            // Product 3 is no factory's own product: it comes out of the product-2 maker's boxes.
            if (inputSets[i].motherFactory == nullptr && product == 3)
                inputSets[i].motherFactory = area->GetFactoryByProductID(2);
            // The slot stays without a supplier after this: PlaceOrders passes over it, but a
            // delivered box can still fill it.
            if (inputSets[i].motherFactory == nullptr)
                core::App::Current()->log().Error("Mother Factory NOT found: " + factoryName +
                                                  " Index: " + std::to_string(i));
        }
    }
    RefreshButtonTexts();

    // Drops the subscription of an earlier InitFactory first; otherwise the factory would be
    // called twice per change and the older handle would be lost.
    if (moneyHandle_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
    // Every change of the cash reaches every factory: called directly, without a std::function.
    moneyHandle_ = core::GameManager::OnMoneyUpdate
                       .SubscribeDirect(
                           [](void* pFactory) {
                               auto* factory = static_cast<FactoryController*>(pFactory);
                               factory->UpdateHighlights();
                               factory->UpdateUnlockOffer();
                           },
                           this)
                       .handle();
    if (boostHandle_ != 0) core::BoostUpdates::OnBoostUpdate.Unsubscribe(boostHandle_);
    if (!isHarbour)
        boostHandle_ =
            core::BoostUpdates::OnBoostUpdate
                .SubscribeDirect(
                    [](void* pFactory) { static_cast<FactoryController*>(pFactory)->OnBoosterChanged(); },
                    this)
                .handle();
}

// Only UNLOCKED and LOCKED switch the view. Another state is still stored and passed to the
// scenery, but leaves the visible parts, the manager's included, as they were.
void FactoryController::SetUnlockState(FACTORYSTATE pState) {
    state = pState;
    for (auto& piece : lockObjects) piece.look = pState;
    if (pState == FACTORYSTATE::UNLOCKED) {
        view.factoryViewVisible = true;
        view.overlayButtonsVisible = true;
        view.lockedViewVisible = false;
        view.lockOverlayVisible = false;
        view.backgroundVisible = true;
    } else if (pState == FACTORYSTATE::LOCKED) {
        view.factoryViewVisible = false;
        view.overlayButtonsVisible = false;
        view.lockedViewVisible = true;
        view.lockOverlayVisible = true;
        view.backgroundVisible = false;
    } else {
        return;
    }
    // The manager's timer is re-checked here once managers exist.
    view.managerFigureVisible = pState == FACTORYSTATE::UNLOCKED;
    view.managerButtonVisible = pState == FACTORYSTATE::UNLOCKED;
}

void FactoryController::RefreshButtonTexts() {
    // The production time counts steps, 100 to the second: 1250 steps are shown as 12.5 seconds.
    const double seconds = GetProductionTime(productionLevel, true) / 100.0;
    view.productionButtonText =
        core::ToolCollection::TimeSpanToStringNumbers(core::TimeSpan::FromSeconds(seconds));
    view.sellButtonText =
        "<sprite=0>" + core::ToolCollection::GetNumberString(GetSellPrice(sellCostLevel, true));
    ++view.buttonTextChanges;
}

void FactoryController::UpdateHighlights() {
    // Only an unlocked factory shows its two buttons.
    if (state != FACTORYSTATE::UNLOCKED || isHarbour) return;
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    const FactoryProductionValues& values = factoryProductionValues;
    goals::AchievementManager* reports = goals::Reports();

    // Asked on every change of the cash: the manager and booster factors both costs share are
    // read once. Without a library both costs are 0, as GetProductionCost and GetSellCost give.
    const economy::ValueLibrary* library = Library();
    economy::ValueLibrary::SharedCostFactors shared;
    if (library != nullptr) shared = economy::ValueLibrary::SharedFactors(managerID);
    const double productionCost = library != nullptr ? library->GetLevelCostProductivityWith(
                                                           shared, values.factoryRank, productionLevel)
                                                     : 0;
    // Cash equal to the cost is enough: 500 against a cost of 500 counts as affordable. The
    // tutorial gate comes last in the highlight's test, so it is asked only for a level that can
    // be bought.
    const bool productionAffordable = productionCost <= game->currentCash;
    view.productionHighlight =
        !IsProductionMaxedOut() && productionAffordable && CheckTutorial("PRODUCTIONBUTTON");
    if (reports != nullptr)
        reports->ReportProductionHighlight(values.factoryID, productionLevel, view.productionHighlight);

    const bool sellAffordable =
        !IsSellMaxedOut() &&
        (library != nullptr ? library->GetLevelCostSellWith(shared, values.factoryRank, sellCostLevel) : 0) <=
            game->currentCash;
    // While its gate is closed an affordable sell-price level keeps the highlight as it was.
    if (!sellAffordable)
        view.sellCostHighlight = false;
    else if (CheckTutorial("SELLBUTTON"))
        view.sellCostHighlight = true;
    if (reports != nullptr)
        reports->ReportSellCostHighlight(values.factoryID, sellCostLevel, view.sellCostHighlight);
}

void FactoryController::UpdateUnlockOffer() {
    if (state != FACTORYSTATE::LOCKED || isHarbour) return;
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    FactoryAreaManager* area = Area();
    goals::AchievementManager* reports = goals::Reports();
    const int id = factoryProductionValues.factoryID;
    // The popup and the marker come only on the step from hidden to visible. With an unlock cost
    // of 1000, cash of 1000 announces the offer, 1500 changes nothing, 900 withdraws it, and the
    // next rise to 1000 announces it again.
    if (view.isNextFactory && game->currentCash >= unlockCost) {
        if (!view.offerVisible) {
            if (PendingPopups* popups = core::Singleton<PendingPopups>::Find())
                popups->Notify("New Factory\navailable");
            if (area != nullptr) area->nextFactoryMarkerVisible = true;
            if (reports != nullptr) reports->ReportFactoryUnlockHighlight(id, 1, true);
        }
        view.offerVisible = true;
        return;
    }
    view.offerVisible = false;
    if (reports != nullptr) reports->ReportFactoryUnlockHighlight(id, 1, false);
    // Other locked factories pass here on a cash change too; without the isNextFactory test they
    // would hide the marker that the next factory has just put up.
    if (view.isNextFactory && area != nullptr) area->nextFactoryMarkerVisible = false;
}

void FactoryController::OnBoosterChanged() {
    RefreshButtonTexts();
    // Costs carry manager and booster factors, so the money refresh is needed even though the cash
    // is unchanged: it has the highlights judged again. The idle rate comes last and is not
    // forced.
    if (core::GameManager* game = Game()) game->CallOnMoneyUpdate();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
}

}  // namespace ferro::factories
