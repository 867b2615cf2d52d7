#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "logistics/GamePool.h"

namespace ferro::scene {
class WorldScene;
}

namespace ferro::sim {

// What a `play` run leaves behind: the wallet, every factory's levels and output, where the
// containers went, and whether the container counts add up.
class PlayReport {
  public:
    struct FactoryLine {
        std::string name;
        int factoryID = 0;
        bool unlocked = false;
        int productionLevel = 0;
        int sellCostLevel = 0;
        long boxesProduced = 0;
        double cashEarned = 0;
        // Game minute of this run at which the factory became productive; -1 when it already was
        // at the start or still is not.
        double unlockedAtMinute = -1;
    };

    struct PoolLine {
        int created = 0;
        int inUse = 0;
    };

    int world = 1;
    unsigned long long seed = 1;
    std::string bot;
    double gameMinutes = 0;
    double wallSeconds = 0;
    long frames = 0;

    double cash = 0;
    double diamonds = 0;
    double stars = 0;
    double idleRatePerMinute = 0;
    // The idle share of what the factories were really paid per game minute over the run's last
    // stretch (from `incomeWindowMinute`). The idle rate counts every factory at the pace of its
    // chain's slowest production; the roads carry less once traffic queues behind the junctions,
    // and this is what they carried. -1 when the stretch was not marked.
    double idleRateAsPlayed = -1;
    double incomeWindowMinute = -1;
    int unlockedFactories = 0;
    std::vector<FactoryLine> factories;

    logistics::ContainerLedger ledger;
    long containersInPlay = 0;  // counted in the pool, not derived from the ledger
    int ordersCollected = 0;
    double firstOrderMinute = -1;
    long vehiclesInPlay = 0;
    std::map<std::string, PoolLine> pools;

    // Managers and boosters of the last world visit: assignments, minutes worked, diamonds paid;
    // boosters by type (income, speed, reduce, production) started, minutes added, diamonds paid.
    int managersAssigned = 0;
    double managerMinutesWorked = 0;
    double managerDiamonds = 0;
    std::map<std::string, int> boostersStarted;
    std::map<std::string, double> boosterMinutes;
    std::map<std::string, double> boosterDiamonds;

    // The bot's own tally of what it pressed.
    std::map<std::string, long> actions;

    // Missions: completed and collected in this run by kind, what the collections paid (as
    // credited to the wallet, the income booster counted) and the first three open at the end.
    struct MissionLines {
        std::map<std::string, int> completed;
        std::map<std::string, int> collected;
        double cashPaid = 0;
        double starsPaid = 0;
        double diamondsPaid = 0;
        std::vector<std::string> open;
    };
    MissionLines missions;
    // Skills and prestige: the levels at the end (skill id -> level, -1 not unlocked), the
    // world's prestige level and the game minute of each prestige the bot made.
    std::map<int, int> skillLevels;
    int prestigeLevel = 1;
    std::vector<double> prestigeMinutes;

    // created = every way back to the pool + what is still out.
    bool conserved = false;
    std::string conservation;

    // Marks the start of the stretch that `idleRateAsPlayed` measures.
    void StartIncomeWindow(scene::WorldScene& pScene, double pMinute);
    // Fills everything the scene knows; the run's own numbers (minutes, frames, orders, actions)
    // are the caller's. pUnlockMinutes follows the world's factory list.
    void Collect(scene::WorldScene& pScene, const std::vector<double>& pUnlockMinutes);
    // "ok", or which side is larger and by how much.
    static std::string CheckLedger(const logistics::ContainerLedger& pLedger, long pInPlay, bool& pConserved);

    // The research lab: each factory's research level by factoryID, and the diamonds this run
    // spent on research.
    std::map<int, int> researchLevels;
    double researchDiamondsSpent = 0;

    // What the factories had been paid when the stretch began.
    double incomeWindowCash = 0;

    // One JSON object; `wallSeconds` is its own member so that comparisons can drop it.
    std::string ToJson() const;
    void WriteText(std::ostream& pOut) const;
};

}  // namespace ferro::sim
