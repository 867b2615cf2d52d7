#include "GreedyBot.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/PopUpIdle.h"
#include "factories/TutorialGates.h"
#include "factories/WorldScene.h"
#include "logistics/GamePool.h"
#include "logistics/HarbourController.h"
#include "logistics/StockPopUpModel.h"
#include "persistence/MyLiveTimer.h"
#include "services/AdsManager.h"

namespace ferro::sim {

namespace {

using factories::FactoryController;
using factories::FACTORYSTATE;

// The product-2 maker turns one box in five into product 3.
constexpr int kSplitProduct = 2;
constexpr int kSplitOffProduct = 3;
constexpr double kSplitOffShare = 0.2;

bool IsUnlockedMaker(const FactoryController* pFactory) {
    return pFactory != nullptr && !pFactory->isHarbour && pFactory->state == FACTORYSTATE::UNLOCKED;
}

}  // namespace

GreedyBot::GreedyBot(factories::WorldScene& pScene) : scene_(pScene) {
    harbour_ = scene_.area().GetHarbour();
    if (harbour_ != nullptr) {
        stockPopUp_ = std::make_unique<logistics::StockPopUpModel>(*harbour_);
        stockPopUp_->checkTutorial = [](const std::string& pKey) { return factories::CheckTutorial(pKey); };
        factories::PendingPopups* popups = &scene_.popups();
        stockPopUp_->onCloseAllPopUps = [popups] { popups->CloseAll(); };
    }
    freshWorld_ = !scene_.area().worldLoaded;
}

GreedyBot::~GreedyBot() = default;

void GreedyBot::Frame(float pFrameSeconds) {
    clock_ += pFrameSeconds;
    sinceDecision_ += pFrameSeconds;
    if (sinceDecision_ < kDecisionSeconds) return;
    sinceDecision_ = 0;
    Decide();
}

void GreedyBot::Decide() {
    Introduce();
    // The interface shows the notices as toasts and forgets them.
    scene_.popups().notifications.clear();
    // One press per decision, the most urgent first; the stock is looked after whatever else
    // happens, since a full stock loses every container that arrives.
    if (HandleIdlePopUp() || HandleOverlays() || HandleOrder()) return;
    if (HandleStock()) return;
    if (HandleUnlock()) return;
    HandleLevels();
}

void GreedyBot::Introduce() {
    if (freshWorld_ && !giftGiven_) {
        giftGiven_ = true;
        scene_.game().EarnCash(kWelcomeGift, true);
        ++actions["welcomeGift"];
    }
    if (firstShipSent_ || harbour_ == nullptr || harbour_->harbourOrderTimer == nullptr) return;
    if (harbour_->harbourOrderTimer->IsLoaded()) {
        firstShipSent_ = true;
        return;
    }
    if (harbour_->harbourStock.allContainers.empty()) return;
    firstShipSent_ = true;
    harbour_->harbourOrderTimer->SetTimer(kFirstShipMinutes);
    harbour_->containerShip.visible = false;
    ++actions["firstShipCalled"];
}

bool GreedyBot::HandleIdlePopUp() {
    factories::PopUpIdle& idle = scene_.idlePopUp();
    if (!idle.isOpen || idle.collected) {
        idleOpenSince_ = -1;
        return false;
    }
    if (idleOpenSince_ < 0) idleOpenSince_ = clock_;
    // The doubled payout once the advert button lights up; without adverts, the plain one.
    if (idle.adButtonEnabled) {
        idle.CollectDouble();
        ++actions["idleCollectDouble"];
    } else if (clock_ - idleOpenSince_ >= 1.0) {
        idle.Close();
        ++actions["idleCollect"];
    }
    return true;
}

bool GreedyBot::HandleOverlays() {
    factories::PendingPopups& popups = scene_.popups();
    if (popups.overlays.empty()) return false;
    const std::string name = popups.overlays.front().name;
    const bool confirmable = static_cast<bool>(popups.overlays.front().onConfirm);
    if (name == "ConfirmOverlayPopUp") {
        // Only diamond purchases ask for confirmation, and the bot keeps its diamonds.
        popups.Dismiss(name);
        ++actions["overlayDismissed"];
    } else if (confirmable) {
        popups.Confirm(name);
        ++actions["overlayConfirmed"];
    } else {
        popups.Finish(name);
        ++actions["overlayFinished"];
    }
    return true;
}

bool GreedyBot::HandleOrder() {
    if (harbour_ == nullptr) return false;
    if (!harbour_->collectOverlay.isOpen || !harbour_->collectOverlay.collectButtonVisible) return false;
    harbour_->CollectOrderButton();
    ++actions["orderCollect"];
    return true;
}

bool GreedyBot::HandleStock() {
    if (harbour_ == nullptr || stockPopUp_ == nullptr || clock_ < stockBusyUntil_) return false;
    const logistics::HarbourStock& stock = harbour_->harbourStock;
    const logistics::ContainerShip& ship = harbour_->containerShip;
    const int held = static_cast<int>(stock.allContainers.size());
    const bool shipWaiting = ship.isShipInHarbour && ship.ShipNeeds();
    const bool wantShip = shipWaiting && held > 0;
    const bool wantSell = !shipWaiting && held > 0 && held >= stock.maxContainers - kNearlyFullSlots;
    factories::PendingPopups& popups = scene_.popups();
    if (!wantShip && !wantSell) {
        if (stockPopUp_->isOpen) {
            stockPopUp_->Close();
            popups.Close(logistics::StockPopUpModel::kPopUpName);
        }
        return false;
    }
    if (!stockPopUp_->isOpen) {
        if (!stockPopUp_->HarbourButtonTap()) return false;
        popups.Open(logistics::StockPopUpModel::kPopUpName, factories::POPUPANIMATION::SLIDEBOTTOM);
    }
    const float busy = logistics::StockPopUpModel::kCloseSeconds + 0.25f;
    if (wantShip && stockPopUp_->shipButtonEnabled) {
        stockPopUp_->ShipButton();
        stockBusyUntil_ = clock_ + busy;
        ++actions["ship"];
        return true;
    }
    // The sell button plays an advert first; the popup stays open until the network has one.
    const services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (wantSell && stockPopUp_->sellButtonEnabled && ads != nullptr && ads->adsAvailable) {
        stockPopUp_->SellButton();
        if (!stockPopUp_->isOpen) {
            stockBusyUntil_ = clock_ + busy;
            ++actions["sell"];
        }
    }
    return true;
}

bool GreedyBot::HandleUnlock() {
    FactoryController* next = scene_.area().GetLastUnlockedFactory();
    if (next == nullptr || scene_.game().currentCash < next->unlockCost) return false;
    next->UnlockFactoryCash();
    ++actions["unlock"];
    return true;
}

bool GreedyBot::HandleLevels() {
    const double income = IncomeWith(nullptr, false);
    FactoryController* best = nullptr;
    bool bestProduction = false;
    double bestCost = 0;
    double bestGain = 0;
    double bestPayback = std::numeric_limits<double>::infinity();
    for (const factories::FactoryConfig& config : scene_.area().allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (!IsUnlockedMaker(fc)) continue;
        for (const bool production : {true, false}) {
            const factories::LevelOffer offer = fc->GetLevelOffer(production);
            if (!offer.enabled || offer.cost <= 0) continue;
            const double gain = IncomeWith(fc, production) - income;
            if (gain <= 0) continue;
            const double payback = offer.cost / gain;
            if (payback < bestPayback) {
                bestPayback = payback;
                best = fc;
                bestProduction = production;
                bestCost = offer.cost;
                bestGain = gain;
            }
        }
    }
    if (best == nullptr) return false;

    // Saving for the next factory: a level is only worth it when the next unlock comes sooner
    // with it than without it.
    if (const FactoryController* next = scene_.area().GetLastUnlockedFactory();
        next != nullptr && income > 0) {
        const double missing = next->unlockCost - scene_.game().currentCash;
        const double without = missing / income;
        const double with = (missing + bestCost) / (income + bestGain);
        if (with >= without) return false;
    }
    const factories::LevelPurchase bought = best->BuyLevels(bestProduction);
    if (!bought.bought) return false;
    ++actions[bestProduction ? "productionLevel" : "sellLevel"];
    return true;
}

double GreedyBot::IncomeWith(const FactoryController* pRaised, bool pProduction) const {
    const auto& configs = scene_.area().allFactoryConfigs;
    // Boxes per minute of each product not yet taken by a factory, and what one is worth.
    std::vector<double> spare;
    std::vector<double> worth;
    auto grow = [&](int pProduct) {
        if (pProduct < 0) return;
        const auto size = static_cast<std::size_t>(pProduct) + 1;
        if (spare.size() < size) {
            spare.resize(size, 0);
            worth.resize(size, 0);
        }
    };
    double income = 0;
    // The list is in production order, so every supplier comes before its consumers; earlier
    // consumers are served first, as the first split on the road is.
    for (const factories::FactoryConfig& config : configs) {
        const FactoryController* fc = config.factoryController;
        if (fc == nullptr || fc->isHarbour) continue;
        const int output = fc->factoryProductionValues.outputProductID;
        const bool raised = fc == pRaised;
        const int sellLevel = fc->sellCostLevel + (raised && !pProduction ? 1 : 0);
        const int productionLevel = fc->productionLevel + (raised && pProduction ? 1 : 0);
        const double price = fc->GetSellPrice(sellLevel, true);
        grow(output);
        if (output >= 0 && worth[static_cast<std::size_t>(output)] == 0)
            worth[static_cast<std::size_t>(output)] = price;
        if (!IsUnlockedMaker(fc)) continue;

        const double steps = fc->GetProductionTime(productionLevel, true);
        if (steps <= 0) continue;
        double rate = 6000.0 / steps;
        for (const auto& input : fc->factoryProductionValues.inputProducts) {
            grow(input.productID);
            rate = std::min(rate, spare[static_cast<std::size_t>(input.productID)]);
        }
        for (const auto& input : fc->factoryProductionValues.inputProducts)
            spare[static_cast<std::size_t>(input.productID)] -= rate;
        income += rate * price;
        if (output == kSplitProduct) {
            grow(kSplitOffProduct);
            spare[kSplitProduct] += rate * (1 - kSplitOffShare);
            spare[kSplitOffProduct] += rate * kSplitOffShare;
        } else if (output >= 0) {
            spare[static_cast<std::size_t>(output)] += rate;
        }
    }
    // What nobody takes ends in the stock and is sold there with the advert.
    for (std::size_t p = 0; p < spare.size(); ++p)
        income += spare[p] * worth[p] * logistics::StockPopUpModel::kAdMultiplier;
    return income;
}

}  // namespace ferro::sim
