/*
 * Runs research for the bot through button presses, one step per decision. Decide opens the lab
 * when there is something to collect, start or shorten by advert; while the popup is open it hands
 * over to Inside, which works through those same cases and then closes it. BestResearch serves
 * both, so the reason for opening and the entry started follow one rule.
 */
#include "BotLab.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "progression/ResearchLab.h"
#include "scene/WorldScene.h"
#include "services/AdsManager.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpLab.h"
#include "ui/PopUpManager.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

using factories::FactoryController;

namespace {
bool AdvertReady() {
    const services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    return ads != nullptr && ads->adsAvailable && !ads->isShowingAds;
}

// The name must match the popup's node exactly: factory 4 gives "LabEntry_4_StartButton".
std::string StartButton(const FactoryController& pFactory) {
    return "LabEntry_" + std::to_string(pFactory.factoryProductionValues.factoryID) + "_StartButton";
}
}  // namespace

FactoryController* BotLab::BestResearch(ui::WorldUi& pUi) {
    scene::WorldScene& scene = pUi.world();
    progression::ResearchLab& lab = scene.research();
    if (lab.HasResearch()) return nullptr;
    const double diamonds = scene.game().currentMegaCash;
    const economy::ValueLibrary& values = scene.values();
    FactoryController* best = nullptr;
    double bestScore = 0;
    for (FactoryController* fc : lab.Entries()) {
        if (!lab.IsEntryShown(*fc) || !lab.CanStart(*fc)) continue;
        const int cost = fc->GetMegaUpgradeCost();
        // With 50 diamonds a cost of 25 passes and 26 is skipped; free research passes even with
        // none.
        if (cost > 0 && cost > diamonds / 2) continue;
        // Cash per minute the next step adds: the price gain per box over the production time.
        const double steps = fc->GetProductionTime(fc->productionLevel, true);
        const double step = static_cast<double>(values.GetMegaUpgradeMultiplicator(fc->megaUpgradeLevel + 1) -
                                                values.GetMegaUpgradeMultiplicator(fc->megaUpgradeLevel));
        // A price of 10, a step of 0.5 and 300 steps give 10 * 0.5 * 6000 / 300 = 100; at a cost
        // of 20 the score is 5.
        const double gain = fc->GetSellPrice(false) * step * 6000.0 / (steps > 0 ? steps : 1.0);
        // Free research first, then the most gain per diamond.
        const double score = cost == 0 ? 1e300 : gain / cost;
        // The comparison is strict, so among equal scores, such as several free ones, the first
        // entry stays.
        if (best == nullptr || score > bestScore) {
            best = fc;
            bestScore = score;
        }
    }
    return best;
}

bool BotLab::Decide(ui::WorldUi& pUi, double pClock, const Find& pFind, const Press& pPress,
                    std::map<std::string, long>& pActions) {
    ui::PopUpLab& popUp = pUi.catalogue().lab();
    if (popUp.IsOpen()) return Inside(pUi, pFind, pPress, pActions);
    // Another panel covers the HUD: the lab waits for it to close.
    if (pUi.popups().currentPopUp != nullptr || pUi.popups().currentOverlayPopUp != nullptr) return false;
    const progression::ResearchLab& lab = pUi.world().research();
    const bool collect = lab.IsCompleted();
    // lastVisit_ starts at -kVisitSeconds, so a first decision at clock 0 is not held back.
    if (!collect && pClock - lastVisit_ < kVisitSeconds) return false;
    const bool start = BestResearch(pUi) != nullptr;
    const bool advert = lab.IsRunning() && AdvertReady();
    if (!collect && !start && !advert) return false;
    ui::Node* button = pFind("LabButton");
    if (button == nullptr) return false;
    // Stamped only once the button is found, but before the press: a press that fails also waits
    // out the interval, unless a research is ready to collect.
    lastVisit_ = pClock;
    advertTried_ = false;
    if (pPress(button, "LabButton")) ++pActions["labOpened"];
    return true;
}

bool BotLab::Inside(ui::WorldUi& pUi, const Find& pFind, const Press& pPress,
                    std::map<std::string, long>& pActions) {
    ui::PopUpLab& popUp = pUi.catalogue().lab();
    // Returning true keeps the turn until the closing popup is gone.
    if (popUp.IsClosing()) return true;
    progression::ResearchLab& lab = pUi.world().research();
    if (lab.IsCompleted()) {
        if (pPress(pFind("LabCollectButton"), "LabCollectButton")) ++pActions["researchCollected"];
        return true;
    }
    if (lab.IsRunning() && !advertTried_ && AdvertReady()) {
        // Set before the press, so one visit asks for one advert at most and can go on to close
        // the lab even if the press fails.
        advertTried_ = true;
        if (pPress(pFind("LabReduceButton"), "LabReduceButton")) ++pActions["researchAdvert"];
        return true;
    }
    if (FactoryController* best = BestResearch(pUi)) {
        const std::string name = StartButton(*best);
        ui::Node* button = pFind(name);
        if (button == nullptr) {
            // On another page of the list: turn towards it.
            const std::string turn = pFind("LabNextButton") != nullptr ? "LabNextButton" : "LabPrevButton";
            if (pPress(pFind(turn), turn)) ++pActions["labPageTurned"];
            return true;
        }
        if (pPress(button, name)) ++pActions["researchStarted"];
        return true;
    }
    if (pPress(pFind("LabCloseButton"), "LabCloseButton")) ++pActions["labClosed"];
    return true;
}

}  // namespace ferro::sim
