/*
 * Turns the end state of a simulated run into plain figures and prints them either as one JSON
 * object or as text for a reader. Collect copies what it needs out of the world, so both writers
 * work from the report alone and leave it unchanged. StartIncomeWindow has to come before Collect
 * if the income as played is wanted, since that figure is the difference between two readings of
 * what the factories paid. The caller fills in the run's own figures, such as the orders and the
 * wall time, and must set gameMinutes before Collect, which divides by it. The container check
 * made in Collect also decides the exit code of the play command.
 */
#include "PlayReport.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "logistics/GamePool.h"
#include "progression/BoostManager.h"
#include "progression/ResearchLab.h"
#include "progression/SkillManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/WorldScene.h"

namespace ferro::sim {

namespace {

// The precision is passed as an argument through the asterisk in the format, so Fixed(2.5, 2)
// gives "2.50". snprintf never writes past the buffer; a number of more than 63 characters is cut
// there.
std::string Fixed(double pValue, int pDecimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", pDecimals, pValue);
    return buffer;
}

// Minutes as "12.3", or "-" for a moment that did not happen in this run.
std::string Minute(double pValue) {
    // The run's watch starts its moments at -1, so negative means not seen. Zero is a real moment
    // and prints as "0.00".
    return pValue < 0 ? std::string("-") : Fixed(pValue, 2);
}

// A running total over the configs that have a controller, the harbour included, unlike the
// factory lines in Collect. It says nothing about a rate until two readings are subtracted.
double FactoriesPaid(scene::WorldScene& pScene) {
    double paid = 0;
    for (const factories::FactoryConfig& config : pScene.area().allFactoryConfigs)
        if (config.factoryController != nullptr) paid += config.factoryController->cashEarned;
    return paid;
}

}  // namespace

// Minute and cash must be read together, as they are the two ends that Collect subtracts from. A
// later call replaces the window. In a 60 minute run the play command calls this at minute 45,
// where the last quarter begins.
void PlayReport::StartIncomeWindow(scene::WorldScene& pScene, double pMinute) {
    incomeWindowMinute = pMinute;
    incomeWindowCash = FactoriesPaid(pScene);
}

// Safe to repeat on the same report: the lists and maps that could keep old entries are emptied
// before they are filled again.
void PlayReport::Collect(scene::WorldScene& pScene, const std::vector<double>& pUnlockMinutes) {
    const core::GameManager& game = pScene.game();
    cash = game.currentCash;
    diamonds = game.currentMegaCash;
    stars = game.currentStars;
    idleRatePerMinute = game.currentIdleCash;
    // Stays negative when there is no usable window, which both writers take as no figure.
    idleRateAsPlayed = -1;
    // The second condition prevents a division by zero: in a run of 3 frames a quarter rounds down
    // to 0, so the window opens on the last frame and has no length. With a window from minute 45
    // to 60 and payments rising from 1000 to 4000, the rate is 3000 / 15 = 200 a minute, times the
    // idle multiplier.
    if (incomeWindowMinute >= 0 && gameMinutes > incomeWindowMinute)
        idleRateAsPlayed = static_cast<double>(pScene.general().idleCashMultiplier) *
                           (FactoriesPaid(pScene) - incomeWindowCash) / (gameMinutes - incomeWindowMinute);

    const progression::WorkerLibrary& workers = pScene.workers();
    managersAssigned = workers.assignmentsMade;
    managerMinutesWorked = workers.MinutesWorked();
    managerDiamonds = workers.diamondsSpent;
    const progression::BoostManager& boosts = pScene.boosts();
    // The names are matched to the boost manager's arrays by position, so their order must follow
    // its index order. All three maps get the same four keys, which the writers rely on when they
    // look up minutes and diamonds by a name from boostersStarted.
    const char* boosterNames[] = {"income", "speed", "reduce", "production"};
    for (std::size_t t = 0; t < 4; ++t) {
        boostersStarted[boosterNames[t]] = boosts.boostersStarted[t];
        boosterMinutes[boosterNames[t]] = boosts.minutesAdded[t];
        boosterDiamonds[boosterNames[t]] = boosts.diamondsSpent[t];
    }

    factories.clear();
    unlockedFactories = 0;
    const auto& configs = pScene.area().allFactoryConfigs;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const factories::FactoryController* fc = configs[i].factoryController;
        // Skipped configs leave no line, so a position in factories can differ from the config
        // index. The unlock minutes go by config index, which is why the loop keeps i.
        if (fc == nullptr || fc->isHarbour) continue;
        FactoryLine line;
        line.name = fc->factoryName;
        line.factoryID = fc->factoryProductionValues.factoryID;
        line.unlocked = fc->state == factories::FACTORYSTATE::UNLOCKED;
        line.productionLevel = fc->productionLevel;
        line.sellCostLevel = fc->sellCostLevel;
        line.boxesProduced = fc->boxesProduced;
        line.cashEarned = fc->cashEarned;
        // A factory that was already unlocked when the watch began keeps -1 here, so it can be
        // reported as unlocked without a minute. The size check covers a list shorter than the
        // configs.
        if (i < pUnlockMinutes.size()) line.unlockedAtMinute = pUnlockMinutes[i];
        if (line.unlocked) ++unlockedFactories;
        factories.push_back(line);
    }

    const logistics::GamePool& pool = pScene.pool();
    // The ledger and the containers in use have to be read with no frame between them, or a box
    // created or returned in the meantime would upset the balance checked below.
    ledger = pool.ledger;
    containersInPlay = static_cast<long>(pool.ContainersInUse().size());
    vehiclesInPlay = static_cast<long>(pool.VehiclesInUse().size());
    pools.clear();
    for (const auto& [name, stats] : pool.GetStats()) pools[name] = PoolLine{stats.created, stats.inUse};
    conservation = CheckLedger(ledger, containersInPlay, conserved);

    researchLevels.clear();
    for (const factories::FactoryController* fc : pScene.research().Entries())
        researchLevels[fc->factoryProductionValues.factoryID] = fc->megaUpgradeLevel;
    researchDiamondsSpent = pScene.research().diamondsSpent;
    const goals::AchievementManager& achievements = pScene.achievements();
    // Starting from a fresh value also empties the open list, which is only appended to below.
    missions = MissionLines{};
    missions.completed = achievements.tally.completed;
    missions.collected = achievements.tally.collected;
    missions.cashPaid = achievements.tally.cashPaid;
    missions.starsPaid = achievements.tally.starsPaid;
    missions.diamondsPaid = achievements.tally.diamondsPaid;
    for (const goals::AchievementEntryBase* mission : achievements.GetPossibleAchievements()) {
        // Lists the first possible missions in the manager's order, up to the number that can be
        // in progress at once.
        if (static_cast<int>(missions.open.size()) >= goals::AchievementManager::kProgressingCount) break;
        missions.open.push_back(mission->name);
    }
    skillLevels.clear();
    for (const auto& skill : pScene.skills().allSkills) skillLevels[skill->id()] = skill->currentLevel;
    prestigeLevel = game.currentPrestige;
}

// Each container created must either have been returned or still be in play. With 100 created, 90
// returned and 8 in play, 98 are accounted for and the text ends in "(2 missing)"; with 12 in play
// it is 102 and "(2 too many)". The flag is set on every path, and the play command returns 1 when
// it is false.
std::string PlayReport::CheckLedger(const logistics::ContainerLedger& pLedger, long pInPlay,
                                    bool& pConserved) {
    const long accounted = pLedger.Returned() + pInPlay;
    pConserved = accounted == pLedger.created;
    if (pConserved) return "ok";
    const long difference = pLedger.created - accounted;
    return "created " + std::to_string(pLedger.created) + " but accounted for " + std::to_string(accounted) +
           " (" + std::to_string(difference > 0 ? difference : -difference) +
           (difference > 0 ? " missing)" : " too many)");
}

// ordered_json keeps keys in the order they are added, so the order of these statements is the
// order of the output.
std::string PlayReport::ToJson() const {
    nlohmann::ordered_json out;
    out["world"] = world;
    out["seed"] = seed;
    out["bot"] = bot;
    out["gameMinutes"] = gameMinutes;
    out["wallSeconds"] = wallSeconds;
    out["frames"] = frames;
    out["cash"] = cash;
    out["diamonds"] = diamonds;
    out["stars"] = stars;
    out["idleRatePerMinute"] = idleRatePerMinute;
    if (idleRateAsPlayed >= 0) {
        out["idleRateAsPlayed"] = idleRateAsPlayed;
        out["incomeWindowMinute"] = incomeWindowMinute;
    } else {
        // Both keys are written as null rather than left out, so a reader finds the same keys in
        // every report.
        out["idleRateAsPlayed"] = nullptr;
        out["incomeWindowMinute"] = nullptr;
    }
    out["unlockedFactories"] = unlockedFactories;
    // Made an array explicitly because a default JSON value is null: with no factories this prints
    // [] instead. The object() calls below do the same for empty maps.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FactoryLine& f : factories) {
        nlohmann::ordered_json line;
        line["name"] = f.name;
        line["factoryID"] = f.factoryID;
        line["unlocked"] = f.unlocked;
        line["productionLevel"] = f.productionLevel;
        line["sellCostLevel"] = f.sellCostLevel;
        line["boxesProduced"] = f.boxesProduced;
        line["cashEarned"] = f.cashEarned;
        if (f.unlockedAtMinute >= 0)
            line["unlockedAtMinute"] = f.unlockedAtMinute;
        else
            line["unlockedAtMinute"] = nullptr;
        list.push_back(line);
    }
    out["factories"] = list;
    nlohmann::ordered_json containers;
    containers["created"] = ledger.created;
    containers["deliveredToFactories"] = ledger.deliveredToFactories;
    containers["usedByFactories"] = ledger.usedByFactories;
    containers["stocked"] = ledger.stocked;
    containers["shipped"] = ledger.shipped;
    containers["sold"] = ledger.sold;
    containers["lostAtRoadEnds"] = ledger.lostAtRoadEnds;
    containers["seaplane"] = ledger.seaplane;
    containers["worldEnd"] = ledger.worldEnd;
    containers["inPlay"] = containersInPlay;
    out["containers"] = containers;
    out["ordersCollected"] = ordersCollected;
    if (firstOrderMinute >= 0)
        out["firstOrderMinute"] = firstOrderMinute;
    else
        out["firstOrderMinute"] = nullptr;
    out["vehiclesInPlay"] = vehiclesInPlay;
    nlohmann::ordered_json poolList = nlohmann::ordered_json::object();
    for (const auto& [name, line] : pools)
        poolList[name] = {{"created", line.created}, {"inUse", line.inUse}};
    out["pools"] = poolList;
    nlohmann::ordered_json actionList = nlohmann::ordered_json::object();
    for (const auto& [name, count] : actions) actionList[name] = count;
    out["actions"] = actionList;
    nlohmann::ordered_json missionList;
    missionList["completed"] = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : missions.completed) missionList["completed"][kind] = count;
    missionList["collected"] = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : missions.collected) missionList["collected"][kind] = count;
    missionList["cashPaid"] = missions.cashPaid;
    missionList["starsPaid"] = missions.starsPaid;
    missionList["diamondsPaid"] = missions.diamondsPaid;
    missionList["open"] = missions.open;
    out["missions"] = missionList;
    out["conservation"] = conservation;
    nlohmann::ordered_json research;
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    // JSON keys must be strings, so the numeric ids are converted, here and for the skills.
    for (const auto& [id, level] : researchLevels) levels[std::to_string(id)] = level;
    research["levels"] = levels;
    research["diamondsSpent"] = researchDiamondsSpent;
    out["research"] = research;
    nlohmann::ordered_json skillList = nlohmann::ordered_json::object();
    for (const auto& [id, level] : skillLevels) skillList[std::to_string(id)] = level;
    out["skillLevels"] = skillList;
    out["prestigeLevel"] = prestigeLevel;
    out["prestigeMinutes"] = prestigeMinutes;
    nlohmann::ordered_json managers;
    managers["assigned"] = managersAssigned;
    managers["minutesWorked"] = managerMinutesWorked;
    managers["diamonds"] = managerDiamonds;
    out["managers"] = managers;
    nlohmann::ordered_json boosterList = nlohmann::ordered_json::object();
    for (const auto& [name, count] : boostersStarted)
        boosterList[name] = {
            {"started", count}, {"minutes", boosterMinutes.at(name)}, {"diamonds", boosterDiamonds.at(name)}};
    out["boosters"] = boosterList;
    return out.dump(2);
}

// Shows the same run in shorter form: absent moments become "-", and the lines for the played idle
// rate, the bot and the open missions are dropped when there is nothing to show.
void PlayReport::WriteText(std::ostream& pOut) const {
    pOut << "world " << world << ", bot " << bot << ", seed " << seed << "\n";
    pOut << "game minutes " << Fixed(gameMinutes, 2) << ", wall seconds " << Fixed(wallSeconds, 2);
    if (wallSeconds > 0)
        pOut << " (" << Fixed(gameMinutes / wallSeconds, 1) << " game minutes per wall second)";
    pOut << ", frames " << frames << "\n";
    pOut << "cash " << Fixed(cash, 2) << ", diamonds " << Fixed(diamonds, 0) << ", stars " << Fixed(stars, 0)
         << ", idle rate " << Fixed(idleRatePerMinute, 2) << "/min\n";
    if (idleRateAsPlayed >= 0)
        pOut << "idle rate as played " << Fixed(idleRateAsPlayed, 2) << "/min since minute "
             << Fixed(incomeWindowMinute, 2)
             << " (the idle rate assumes every factory at its chain's pace; the"
             << " roads carry what this shows)\n";
    pOut << "unlocked factories " << unlockedFactories << "\n";
    char row[256];
    // The header uses the same column widths as the rows below, so a width has to be changed in
    // both. They are minimum widths: a name longer than 18 characters pushes its row to the right.
    std::snprintf(row, sizeof row, "  %-18s %3s %8s %5s %5s %9s %14s %9s\n", "factory", "id", "unlocked",
                  "prod", "sell", "boxes", "cash earned", "at min");
    pOut << row;
    for (const FactoryLine& f : factories) {
        // printf arguments are not converted to fit the format, so a field whose type changes
        // needs its specifier changed too. The temporary string from Minute lives until the call
        // ends, which keeps its pointer valid.
        std::snprintf(row, sizeof row, "  %-18s %3d %8s %5d %5d %9ld %14.2f %9s\n", f.name.c_str(),
                      f.factoryID, f.unlocked ? "yes" : "no", f.productionLevel, f.sellCostLevel,
                      f.boxesProduced, f.cashEarned, Minute(f.unlockedAtMinute).c_str());
        pOut << row;
    }
    pOut << "containers: created " << ledger.created << ", delivered to factories "
         << ledger.deliveredToFactories << ", used by factories " << ledger.usedByFactories << ", stocked "
         << ledger.stocked << ", shipped " << ledger.shipped << ", sold " << ledger.sold
         << ", lost at road ends " << ledger.lostAtRoadEnds << ", seaplane " << ledger.seaplane
         << ", world end " << ledger.worldEnd << ", in play " << containersInPlay << "\n";
    pOut << "orders collected " << ordersCollected << " (first at minute " << Minute(firstOrderMinute) << ")"
         << ", vehicles in play " << vehiclesInPlay << "\n";
    pOut << "pools:";
    for (const auto& [name, line] : pools) pOut << " " << name << " " << line.created << "/" << line.inUse;
    pOut << " (created/in use)\n";
    pOut << "managers: assigned " << managersAssigned << ", minutes worked " << Fixed(managerMinutesWorked, 1)
         << ", diamonds " << Fixed(managerDiamonds, 0) << "\n";
    pOut << "boosters:";
    for (const auto& [name, count] : boostersStarted)
        pOut << " " << name << " " << count << " (" << Fixed(boosterMinutes.at(name), 1) << " min, "
             << Fixed(boosterDiamonds.at(name), 0) << " diamonds)";
    pOut << "\n";
    if (!actions.empty()) {
        pOut << "bot:";
        for (const auto& [name, count] : actions) pOut << " " << name << " " << count;
        pOut << "\n";
    }
    pOut << "research levels (factory id: level):";
    for (const auto& [id, level] : researchLevels) pOut << " " << id << ":" << level;
    pOut << ", diamonds spent on research " << Fixed(researchDiamondsSpent, 0) << "\n";
    int completed = 0, collected = 0;
    for (const auto& [kind, count] : missions.completed) completed += count;
    for (const auto& [kind, count] : missions.collected) collected += count;
    pOut << "missions completed " << completed << ", collected " << collected << ", paid "
         << Fixed(missions.starsPaid, 0) << " stars, " << Fixed(missions.diamondsPaid, 0) << " diamonds, "
         << Fixed(missions.cashPaid, 2) << " cash\n";
    // Joins the two tallies by kind. A kind found in only one of them gets 0 for the other,
    // because a new map entry starts as a pair of zeros.
    std::map<std::string, std::pair<int, int>> byKind;
    for (const auto& [kind, count] : missions.completed) byKind[kind].first = count;
    for (const auto& [kind, count] : missions.collected) byKind[kind].second = count;
    for (const auto& [kind, counts] : byKind)
        pOut << "  " << kind << ": completed " << counts.first << ", collected " << counts.second << "\n";
    if (!missions.open.empty()) {
        pOut << "open missions:";
        for (const std::string& name : missions.open) pOut << " " << name;
        pOut << "\n";
    }
    pOut << "prestige level " << prestigeLevel << ", prestiges at minutes";
    if (prestigeMinutes.empty()) pOut << " none";
    for (double minute : prestigeMinutes) pOut << " " << Fixed(minute, 2);
    pOut << "\nskill levels:";
    // Levels are shown one higher than stored: a stored 0 prints as 1 here, while the JSON keeps
    // 0. Comparing the two outputs has to allow for that.
    for (const auto& [id, level] : skillLevels) pOut << " " << id << ":" << level + 1;
    pOut << "\n";
    pOut << "conservation: " << conservation << "\n";
}

}  // namespace ferro::sim
