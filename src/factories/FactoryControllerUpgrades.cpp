/*
 * Works out what a factory's goods sell for, what its next levels and its unlocking cost, and
 * carries out those purchases. BuyLevels takes an offer from GetLevelOffer, which asks the cost
 * methods how many levels the current cash covers, and then raises the level through a LevelUp
 * method. Both ways of paying for a factory test IsUnlockOpen and go through UnlockFactory, whose
 * finishing step sets the state to UNLOCKED. Between payment and that step, unlockInProgress marks
 * the factory as bought. Without a game manager no purchase goes through.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/ToolCollection.h"
#include "factories/FactoryController.h"
#include "factories/FactoryControllerShared.h"
#include "factories/PendingPopups.h"
#include "factories/WorldManager.h"
#include "goals/AchievementManager.h"
#include "persistence/SaveGameManager.h"

// Prices with bonuses, level costs, level purchases and unlocking.
namespace ferro::factories {

using namespace controller;

// ---- Numbers with bonuses ----------------------------------------------------------------------

float FactoryController::ManagerSellPriceFactor() const {
    return core::Managers().GetSellPriceBonus(managerID);
}

float FactoryController::ManagerProductionSpeedFactor() const {
    return core::Managers().GetProductionSpeedBonus(managerID);
}

// With pUseBooster false this is the bare price of the level; with it true the manager, the sell
// price skill and the mega upgrade are added in. The level is a parameter, so a price can be asked
// for a level the factory does not have yet.
double FactoryController::GetSellPrice(int pLevel, bool pUseBooster) const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const double price = library->GetSellCost(factoryProductionValues.factoryRank, pLevel);
    if (!pUseBooster) return price;
    // The bonuses add up, in single precision, rather than multiply.
    const float factor = ManagerSellPriceFactor() + SkillSellPriceIncrease() +
                         library->GetMegaUpgradeMultiplicator(megaUpgradeLevel) - 2.0f;
    // Three factors are summed and 2 taken off, so three neutral factors of 1 leave the price
    // unchanged. Factors of 1.5, 1.2 and 2.0 give 2.7, where multiplying them would give 3.6.
    return price * static_cast<double>(factor);
}

double FactoryController::GetSellPrice(bool pUseBooster) const {
    return GetSellPrice(sellCostLevel, pUseBooster);
}

double FactoryController::GetProductionTime(int pLevel, bool pUseBooster) const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const double steps = library->GetProductionTime(factoryProductionValues.factoryRank, pLevel);
    if (!pUseBooster) return steps;
    // An active production boost replaces the result with a fixed 100, whatever the level or the
    // manager; the manager's factor counts only while no boost runs.
    if (core::Boosters().IsProductionActive()) return 100;
    // The factor multiplies a time, so a value below 1 makes the factory faster.
    return steps * static_cast<double>(ManagerProductionSpeedFactor());
}

// ---- Level purchase costs ----------------------------------------------------------------------

double FactoryController::GetSellCost(int pLevel, int& pCumLevels, int pMaxLevels) const {
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    // Set before the early return, so the caller reads a count of 0 and not a leftover value when
    // a manager is absent.
    pCumLevels = 0;
    if (library == nullptr || game == nullptr) return 0;
    const int rank = factoryProductionValues.factoryRank;
    const double total =
        library->GetLevelCostSellCum(rank, pLevel, pMaxLevels, game->currentCash, pCumLevels, managerID);
    // When the cash covers no level, the sum says nothing useful, so the price of the single next
    // level is returned instead. A caller must therefore look at pCumLevels, not at the cost
    // alone, to know whether anything can be bought.
    if (pCumLevels == 0) return library->GetLevelCostSellWithSkills(rank, pLevel, managerID);
    return total;
}

double FactoryController::GetSellCost(int pLevel) const {
    // One level's cost whether or not it is affordable, which the summing form above works out
    // twice when it is not; asked for on every change of the cash.
    const economy::ValueLibrary* library = Library();
    // The game manager's cash is not used here; the test keeps the result at 0 in the same cases
    // as the summing form.
    if (library == nullptr || Game() == nullptr) return 0;
    return library->GetLevelCostSellWithSkills(factoryProductionValues.factoryRank, pLevel, managerID);
}

double FactoryController::GetSellCost() const {
    return GetSellCost(sellCostLevel);
}

// Works as the summing GetSellCost does, including the single level's price when the count stays
// 0, but also passes isResource on to the library's cost calculation.
double FactoryController::GetProductionCost(int pLevel, int& pCumLevels, int pMaxLevels) const {
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    pCumLevels = 0;
    if (library == nullptr || game == nullptr) return 0;
    const int rank = factoryProductionValues.factoryRank;
    const double total = library->GetLevelCostProductivityCum(rank, pLevel, pMaxLevels, game->currentCash,
                                                              pCumLevels, isResource, managerID);
    if (pCumLevels == 0)
        return library->GetLevelCostProductivityWithSkills(rank, pLevel, isResource, managerID);
    return total;
}

double FactoryController::GetProductionCost(int pLevel) const {
    // As GetSellCost(int): the one level's cost, worked out once.
    const economy::ValueLibrary* library = Library();
    if (library == nullptr || Game() == nullptr) return 0;
    return library->GetLevelCostProductivityWithSkills(factoryProductionValues.factoryRank, pLevel,
                                                       isResource, managerID);
}

double FactoryController::GetProductionCost() const {
    return GetProductionCost(productionLevel);
}

// ---- Upgrades and unlocking --------------------------------------------------------------------

void FactoryController::LevelUpProduction(int pLevelCount) {
    // The level stops at the maximum: 98 plus 5 with a maximum of 100 gives 100. No money is
    // handled here; BuyLevels charges for the levels.
    productionLevel = std::min(productionLevel + pLevelCount, productionLevelMax);
    // Has to follow the new level, because the cached productivity and production time are read
    // from productionLevel.
    CalculateCosts();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
    RefreshButtonTexts();
    core::App::Current()->audio().PlaySound("LevelUp");
}

void FactoryController::LevelUpSellCost(int pLevelCount) {
    // The sell price is not cached: GetSellPrice reads sellCostLevel on each call, so the new
    // level counts from this line on.
    sellCostLevel = std::min(sellCostLevel + pLevelCount, sellCostLevelMax);
    CalculateCosts();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
    RefreshButtonTexts();
    core::App::Current()->audio().PlaySound("LevelUp");
}

// Refreshes the cached production values and unlock prices; without a library the old ones stay.
// The skill factor lowers or raises only the cash price, not the coin price, and a changed skill
// shows in unlockCost only after another call.
void FactoryController::CalculateCosts() {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return;
    const int rank = factoryProductionValues.factoryRank;
    currentProductivity = library->GetProductivity(rank, productionLevel);
    currentProductionTime = library->GetProductionTime(rank, productionLevel);
    unlockCost = library->GetUnLockCosts(rank) * static_cast<double>(SkillUnlockCostFactor());
    unlockCostCoins = economy::ValueLibrary::GetUnLockCostsCoins(rank);
}

LevelOffer FactoryController::GetLevelOffer(bool pProduction) const {
    LevelOffer offer;
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    if (library == nullptr || game == nullptr) return offer;
    const int level = pProduction ? productionLevel : sellCostLevel;
    const int maximum = pProduction ? productionLevelMax : sellCostLevelMax;
    offer.maxedOut = level >= maximum;
    // The cap is the smaller of the buying mode's limit and the levels still left. At level 95 of
    // 100 with a multi-level limit of 25 it is 5, and in single mode it is 1; max keeps it from
    // going negative.
    offer.cap = std::min(game->sellMax ? library->maxMultiLevelCap : 1, std::max(0, maximum - level));
    offer.cost = pProduction ? GetProductionCost(level, offer.counted, offer.cap)
                             : GetSellCost(level, offer.counted, offer.cap);
    // At least 1 even when nothing is affordable, in step with cost, which is then the price of
    // one level.
    offer.step = std::max(offer.counted, 1);
    // Both tests are needed: with a count of 0 the cost is a single level's price, which may be
    // within the cash although no level was counted.
    offer.enabled = offer.cost <= game->currentCash && offer.counted >= 1;

    const int rank = factoryProductionValues.factoryRank;
    // The comparison below is strict. With a segment end of 25 and nothing before it, five levels
    // from 20 land on 25 and do not qualify, while six reach 26 and do.
    const int segmentEnd = pProduction ? library->GetBigUpgradeProductivity(rank, level)
                                       : library->GetBigUpgradeSellCost(rank, level);
    const int before =
        pProduction ? library->GetLevelsBeforeProduction(rank) : library->GetLevelsBeforeSellCost(rank);
    // The purchase reaches the first level of the next segment.
    offer.bigUpgrade = segmentEnd - before < level + offer.counted;
    return offer;
}

LevelPurchase FactoryController::BuyLevels(bool pProduction) {
    LevelPurchase purchase;
    core::GameManager* game = Game();
    const economy::ValueLibrary* library = Library();
    if (game == nullptr || library == nullptr) return purchase;
    // Worked out afresh at the moment of buying, and before the level changes, so that cost and
    // count belong to the present level and cash.
    const LevelOffer offer = GetLevelOffer(pProduction);
    if (offer.maxedOut || offer.counted < 1 || offer.cost > game->currentCash) return purchase;

    if (pProduction)
        LevelUpProduction(offer.step);
    else
        LevelUpSellCost(offer.step);
    // Charges the cost held in the offer; asking the cost methods again here would price the
    // levels after the ones just bought.
    game->SpendCash(offer.cost);
    game->CallOnMoneyUpdate();

    purchase.bought = true;
    purchase.levels = offer.step;
    purchase.cost = offer.cost;
    purchase.newLevel = pProduction ? productionLevel : sellCostLevel;
    // Asked after the level was raised, so the purchase that reaches the maximum earns the bonus
    // too. A purchase that is both a big upgrade and the last one still pays it once.
    const bool maxed = pProduction ? IsProductionMaxedOut() : IsSellMaxedOut();
    if (offer.bigUpgrade || maxed) {
        purchase.bonusDiamonds = library->megaCoinBonus;
        game->EarnMegaCoins(purchase.bonusDiamonds);
    }
    const FactoryProductionValues& values = factoryProductionValues;
    if (goals::AchievementManager* reports = goals::Reports()) {
        if (pProduction)
            reports->ReportProductionLevel(values.factoryID, values.outputProductID, purchase.newLevel,
                                           false);
        else
            reports->ReportSellLevel(values.factoryID, values.outputProductID, purchase.newLevel, false);
    }
    return purchase;
}

// The state stays LOCKED until the celebration ends, so the flag is what stops a second payment in
// the meantime. The harbour is never for sale.
bool FactoryController::IsUnlockOpen() const {
    return state == FACTORYSTATE::LOCKED && !unlockInProgress && !isHarbour;
}

void FactoryController::UnlockFactoryCash() {
    core::GameManager* game = Game();
    // Paid once: a second press while the overlay plays, or after it, finds nothing to buy.
    if (game == nullptr || !IsUnlockOpen() || game->currentCash < unlockCost) return;
    UnlockFactory();
    game->SpendCash(unlockCost);
    game->CallOnMegaCashUpdate();
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportUnlockFactory(this);
}

void FactoryController::UnlockFactoryCoins() {
    core::GameManager* game = Game();
    if (game == nullptr || !IsUnlockOpen()) return;
    PendingPopups* popups = core::Singleton<PendingPopups>::Instance();
    // Too few coins only brings up the notice; the factory and the balance stay as they were.
    if (game->currentMegaCash < unlockCostCoins) {
        if (popups != nullptr) popups->ShowNotEnoughDiamonds();
        return;
    }
    // The question may stay open while the player pays elsewhere, or be asked twice: the confirm
    // checks the factory and the balance again.
    auto confirm = [this]() {
        core::GameManager* current = Game();
        if (current == nullptr || !IsUnlockOpen() || current->currentMegaCash < unlockCostCoins) return;
        UnlockFactory();
        current->SpendMegaCoins(unlockCostCoins, "Unlock");
        current->CallOnMoneyUpdate();
        if (goals::AchievementManager* reports = goals::Reports()) reports->ReportUnlockFactory(this);
    };
    // With nobody to ask the question, the purchase goes ahead at once, through the same checks.
    if (popups == nullptr) {
        confirm();
        return;
    }
    OverlayRequest request;
    request.name = "ConfirmOverlayPopUp";
    request.text =
        "Do you want to spend <sprite=1>" + core::ToolCollection::GetNumberString(unlockCostCoins) + "?";
    request.buttonText = "Confirm";
    // The request carries this factory, and its callback captures it as well, so the controller
    // has to outlive the open question.
    request.factory = this;
    request.onConfirm = confirm;
    popups->RequestOverlay(std::move(request));
}

// Opens a resource site at once, without price or overlay. UnlockFactory calls it for the sites
// that belong to the factory being bought.
void FactoryController::UnlockResource() {
    SetUnlockState(FACTORYSTATE::UNLOCKED);
    if (FactoryAreaManager* area = Area()) area->UpdateAllUnlockTransitions();
    StartFactory(0);
}

// Neither checks nor takes payment; callers must have tested IsUnlockOpen and the balance. The
// flag goes up first, so from here on the factory counts as bought and ToRecord saves it as
// unlocked.
void FactoryController::UnlockFactory() {
    unlockInProgress = true;
    for (FactoryController* site : unlockResources)
        if (site != nullptr && site->state == FACTORYSTATE::LOCKED) site->UnlockResource();

    core::App& app = *core::App::Current();
    const std::string rank = std::to_string(factoryProductionValues.factoryRank);
    app.analytics().SendEvent("World_" + std::to_string(WorldNumber()) + "_Factory_" + rank,
                              {{"factoryNumber", rank}});

    // Runs later, when the overlay ends, and captures the controller, which must still exist then.
    auto finish = [this]() {
        unlockInProgress = false;
        FactoryAreaManager* area = Area();
        if (area != nullptr) area->nextFactoryMarkerVisible = false;
        // Comes before the area's updates and StartFactory, so that they run with the factory
        // already unlocked.
        SetUnlockState(FACTORYSTATE::UNLOCKED);
        view.offerVisible = false;
        if (area != nullptr) {
            area->UpdateAllUnlockTransitions();
            area->UpdateUnlocks();
            area->UpdateIdleCash(false);
        }
        StartFactory(0);
        core::App::Current()->audio().PlaySound("FactoryUnlock");
        WorldManager* worlds = core::Singleton<WorldManager>::Find();
        if (worlds != nullptr) worlds->UpdateCurrentWorldUnlockedFactories();
        // Saved after the state change and the start, so the record holds the finished unlock.
        if (auto* save = core::Singleton<persistence::SaveGameManager>::Instance()) save->SaveWorld();
        if (worlds != nullptr) worlds->CheckUnlock();
    };
    // The overlay celebrates first; the factory becomes productive when it has finished.
    if (PendingPopups* popups = core::Singleton<PendingPopups>::Find()) {
        OverlayRequest request;
        request.name = "UnlockedFactoryOverlayPopUp";
        request.factory = this;
        request.onFinish = finish;
        popups->RequestOverlay(std::move(request));
    } else {
        // Without popups the finishing step runs here, and the state is already UNLOCKED when this
        // method returns.
        finish();
    }
}

// Each research step already done adds 5 to the price: factory 3 pays 15 at level 0 and 25 at
// level 2.
int FactoryController::GetMegaUpgradeCost() const {
    return (factoryProductionValues.factoryID + megaUpgradeLevel) * 5;
}

double FactoryController::GetMegaUpgradeTime() const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const economy::ParameterInput& p = library->megaUpgradeTimeParameters;
    // Asks for the level after the current one, with the added value scaled by the factory's rank,
    // so higher ranks get a different duration for the same step.
    const double amount = economy::ValueLibrary::GetAmountMegaCoins(
        megaUpgradeLevel + 1, factoryProductionValues.factoryRank * p.addedValueMC, p.baseValueMC,
        p.exponentMC, p.roundMC);
    // The skill factor is applied before rounding, so the result is a whole number. In the default
    // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(static_cast<double>(SkillResearchDurationFactor()) * amount);
}

}  // namespace ferro::factories
