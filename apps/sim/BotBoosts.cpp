#include "BotBoosts.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "progression/BoostManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/WorldScene.h"
#include "ui/Node.h"
#include "ui/PopUpManager.h"

namespace ferro::sim {

namespace {
// A popup the bot opened and could not use is closed after this many seconds.
constexpr double kGiveUpSeconds = 3;
// Waits between tries when an advert was not there.
constexpr double kRetrySeconds = 60;
// Diamonds kept back beyond an offer's price before the bot buys it.
constexpr double kReserveDiamonds = 20;
}  // namespace

bool BotBoosts::PressNamed(const std::string& pName) {
    ui::Node* node = find_(pName);
    return node != nullptr && press_(node, pName);
}

bool BotBoosts::Decide(scene::WorldScene& pScene, double pClock, std::map<std::string, long>& pActions) {
    progression::WorkerLibrary& workers = pScene.workers();
    progression::BoostManager& boosts = pScene.boosts();

    // The shop's booster guide speaks and hands out its gift after the shop closes; the map
    // stands still until then.
    if (pClock < holdUntil_) return true;
    if (open_ != 0) {
        const char* close = open_ == 1   ? "WorkerCloseButton"
                            : open_ == 2 ? "BoostCloseButton"
                                         : "ShopCloseButton";
        ui::Node* closeButton = find_(close);
        if (closeButton == nullptr) {
            // Not open yet (it opens on the frame after the press), or closed by now.
            if (pClock - openedAt_ < kGiveUpSeconds) return true;
            if (open_ == 3) holdUntil_ = pClock + kGiveUpSeconds;
            open_ = 0;
            pressed_ = false;
            return false;
        }
        if (open_ == 1 && PressNamed("WorkerEntry_" + std::to_string(managerID_) + "_AdButton")) {
            ++pActions["managerByAdvert"];
            open_ = 0;
            return true;
        }
        // The list opens one entry down: the first manager is above it.
        if (open_ == 1 && !pressed_ && find_("WorkerEntry_" + std::to_string(managerID_)) == nullptr &&
            PressNamed("WorkerScrollUp"))
            return true;
        if (open_ == 2 && !pressed_ && PressNamed("BoostAdButton")) {
            ++pActions["speedBoosterByAdvert"];
            pressed_ = true;
            openedAt_ = pClock;
            return true;
        }
        if (open_ == 3 && !pressed_ && PressNamed("ShopBooster_0_BuyButton")) {
            ++pActions["incomeBoosterBought"];
            pressed_ = true;
            openedAt_ = pClock;
            return true;
        }
        // The advert button shows once the popup has asked the network; no advert: later.
        if (pClock - openedAt_ > kGiveUpSeconds || (open_ == 2 && boosts.SpeedBoost())) {
            if (open_ == 1 && !pressed_) nextManagerTry_ = pClock + kRetrySeconds;
            // Covered (the shop's guide speaks first): tried again on the next decision.
            if (!press_(closeButton, close)) return true;
            if (open_ == 3) holdUntil_ = pClock + kGiveUpSeconds;
            open_ = 0;
            pressed_ = false;
        }
        return true;
    }

    // Nothing new while another popup is up: the map can not be dragged to a figure then.
    if (const auto* popUps = core::Singleton<ui::PopUpManager>::Find();
        popUps != nullptr && (popUps->showingPopUp || popUps->showingOverlayPopUp))
        return false;

    // A free manager at an unlocked factory goes back to work.
    if (pClock >= nextManagerTry_) {
        for (const progression::ManagerView& view : workers.views) {
            if (view.factory == nullptr || !view.overlayVisible || !view.arrowVisible) continue;
            const std::string name =
                "Factory_" + std::to_string(view.factory->factoryProductionValues.factoryID) + "_Manager";
            if (!PressNamed(name)) continue;
            open_ = 1;
            pressed_ = false;
            managerID_ = view.factory->managerID;
            openedAt_ = pClock;
            return true;
        }
        nextManagerTry_ = pClock + kRetrySeconds;
    }
    // The speed booster is free for an advert; once a factory earns it is worth it.
    if (pClock >= nextSpeedTry_ && !boosts.SpeedBoost() && pScene.area().GetUnlockedFactoryCount() > 0) {
        nextSpeedTry_ = pClock + kRetrySeconds;
        if (PressNamed("BoosterButton")) {
            open_ = 2;
            pressed_ = false;
            openedAt_ = pClock;
            return true;
        }
    }
    // Income doubled pays off once several factories earn.
    const auto& offers = pScene.world().boosterOffers;
    if (!offers.empty() && !boosts.IncomeBoost() && pScene.area().GetUnlockedFactoryCount() >= 3 &&
        pScene.game().currentMegaCash >= offers.front().coinCost + kReserveDiamonds &&
        offers.front().boosterType == core::BOOSTERTYPE::DOUBLE && PressNamed("BoosterShopButton")) {
        open_ = 3;
        pressed_ = false;
        openedAt_ = pClock;
        return true;
    }
    return false;
}

}  // namespace ferro::sim
