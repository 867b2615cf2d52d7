/*
 * Spends stars on skills and buys prestige by pressing buttons, as a step machine that advances
 * across calls to Decide. Each step waits for its button by name, and a step that lasts too long
 * is dropped. With no step running, an affordable prestige that pays back soon enough comes before
 * skills.
 */
#include "BotSkills.h"

#include <utility>

#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "progression/PrestigeManager.h"
#include "progression/SkillManager.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpManager.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

namespace {
// A step whose button never comes is given up after this long.
constexpr double kStepSeconds = 3.0;
// Stars are looked at every few seconds, not at every decision.
constexpr double kSkillCheckSeconds = 5.0;
}  // namespace

BotSkills::BotSkills(session::GameSession& pSession, PressByName pPress)
    : session_(pSession), press_(std::move(pPress)) {}

// Returns the id of the cheapest skill the stars can pay for, or 0 for none. With 10 stars and
// costs 12, 7, 4 and 4, the 12 is dropped, 7 is taken, then the first 4 replaces it and the second
// does not.
int BotSkills::CheapestSkill() const {
    const scene::WorldScene* world = session_.World();
    if (world == nullptr) return 0;
    const progression::SkillManager& skills = const_cast<scene::WorldScene*>(world)->skills();
    const double stars = skills.game != nullptr ? skills.game->currentStars : 0;
    int best = 0;
    int bestCost = 0;
    for (const auto& skill : skills.allSkills) {
        if (!(skill->IsUnLocked() || skill->CanBeUnLocked()) || !skill->CanBeLeveled()) continue;
        const int cost = skill->GetCurrentUpgradeCost();
        // Without the best != 0 test, the starting bestCost of 0 would turn every skill away.
        if (cost > stars || (best != 0 && cost >= bestCost)) continue;
        best = skill->id();
        bestCost = cost;
    }
    return best;
}

bool BotSkills::AllUnlocked() const {
    scene::WorldScene* world = session_.World();
    if (world == nullptr) return false;
    for (const factories::FactoryConfig& config : world->area().allFactoryConfigs) {
        const factories::FactoryController* fc = config.factoryController;
        // Harbours and configs without a controller do not count as locked.
        if (fc != nullptr && !fc->isHarbour && fc->state != factories::FACTORYSTATE::UNLOCKED) return false;
    }
    return true;
}

// Says only that the price is worth it, at most kPaybackMinutes of current income; Decide asks
// separately whether it can be paid. The empty check comes first so that no cost is asked for
// without a prestige entry.
bool BotSkills::SavingForPrestige() const {
    scene::WorldScene* world = session_.World();
    if (world == nullptr || !AllUnlocked()) return false;
    const progression::PrestigeManager& prestige = world->prestige();
    const double rate = world->game().currentIdleCash;
    return !prestige.allPrestige.empty() && rate > 0 &&
           prestige.GetCurrentPrestigeCost() <= kPaybackMinutes * rate;
}

bool BotSkills::Decide(double pClock) {
    scene::WorldScene* world = session_.World();
    ui::WorldUi* worldUi = session_.Ui();
    if (world == nullptr || worldUi == nullptr) return false;
    ui::PopUpManager& popups = worldUi->catalogue().popups();
    const bool stale = step_ != STEP::NONE && pClock - stepSince_ > kStepSeconds;
    // Restarts the step's clock and returns true, so a case can change step and end the decision
    // in one statement.
    auto next = [&](STEP pStep) {
        step_ = pStep;
        stepSince_ = pClock;
        return true;
    };
    // An overlay over its popup (an order to collect, say) is the other rules' to answer first.
    if (popups.currentOverlayPopUp != nullptr && step_ != STEP::CONFIRM) return false;
    if (stale) {
        // Its popup went or never came: close it as a player would, and start again later.
        const ui::PopUpBase* open = popups.currentPopUp;
        if (open != nullptr && open->name == "SkillsPopUp") press_("SkillsCloseButton");
        if (open != nullptr && open->name == "PrestigePopUp") press_("PrestigeCloseButton");
        step_ = STEP::NONE;
    }
    switch (step_) {
        case STEP::NONE:
            break;
        case STEP::SKILL_OPEN:
        case STEP::SKILL_NODE:
            // A failed press leaves stepSince_ alone, so the wait for the node runs into the time
            // limit.
            if (press_("SkillNode_" + std::to_string(skill_))) return next(STEP::SKILL_BUY);
            return true;
        case STEP::SKILL_BUY:
            // The step moves on either way; only a press that worked is counted.
            if (press_("SkillLevelUpButton")) ++actions["skillLevel"];
            return next(STEP::SKILL_CLOSE);
        case STEP::SKILL_CLOSE:
            // Another affordable skill is bought in the same visit.
            if ((skill_ = CheapestSkill()) != 0) return next(STEP::SKILL_NODE);
            if (press_("SkillsCloseButton")) step_ = STEP::NONE;
            return true;
        case STEP::PRESTIGE_OPEN:
            if (press_("PrestigeUpgradeButton")) return next(STEP::CONFIRM);
            return true;
        case STEP::PRESTIGE_BUY:
        case STEP::CONFIRM:
            if (press_("ConfirmButton")) {
                ++actions["prestige"];
                // Kept in minutes: a clock of 90 seconds is stored as 1.5.
                prestigeMinutes.push_back(pClock / 60.0);
                step_ = STEP::NONE;
            }
            return true;
    }
    // Something else is open: the bot's other rules look after it.
    if (popups.currentPopUp != nullptr || popups.currentOverlayPopUp != nullptr) return false;
    const progression::PrestigeManager& prestige = world->prestige();
    if (SavingForPrestige() && prestige.CanAfford()) {
        if (press_("PrestigeButton")) return next(STEP::PRESTIGE_OPEN);
        return false;
    }
    if (pClock < nextSkillCheck_) return false;
    // Set before the search, so finding nothing also waits for the next interval.
    nextSkillCheck_ = pClock + kSkillCheckSeconds;
    if ((skill_ = CheapestSkill()) == 0) return false;
    if (press_("SkillButton")) return next(STEP::SKILL_OPEN);
    return false;
}

}  // namespace ferro::sim
