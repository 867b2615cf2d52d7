/*
 * Prints a table or a JSON array with one row for each rank and level of the production value
 * curves. RunCurves turns the arguments into CurvesOptions, fills a ValueLibrary from a world or a
 * balancing file, and hands it to one of the two writers, which get their rows from MakeRow. The
 * library has to be loaded first and then initialised with the prestige before a row is made. Bad
 * arguments and failed loads end with one line on the error stream and exit code 2, before any
 * output is written.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"

namespace ferro::sim {

namespace {

struct CurvesOptions {
    // Zero means not given: ParseArgs accepts only 1 and up, so RunCurves can tell the source from
    // this field alone.
    int world = 0;
    std::string balancingFile;
    // RunCurves caps this at the number of prestige rows loaded: 5 asked for with 3 rows gives 3,
    // and with no rows it gives 0.
    int prestige = 1;
    int levels = 20;
    bool json = false;
};

// MakeRow fills this by position, so the field order must match its initialiser; two swapped
// doubles would still compile and print under the wrong names.
struct CurvesRow {
    int rank;
    int level;
    double sellCost;
    double productivity;
    double productionTime;
    double levelCostSell;
    double levelCostProductivity;
    double unlockCost;
    double unlockCostCoins;
};

// Reads the whole text as an int and leaves pOut alone on failure. Empty text, "12x", "+5" and
// values too large for an int fail, but "0" and "-3" pass, so the caller checks the lower bound
// itself.
bool ParsePositive(const std::string& pText, int& pOut) {
    int value = 0;
    const char* end = pText.data() + pText.size();
    const auto [ptr, ec] = std::from_chars(pText.data(), end, value);
    if (ec != std::errc() || ptr != end || pText.empty()) return false;
    pOut = value;
    return true;
}

// Returns an empty text when the arguments are good, else what is wrong with them.
std::string ParseArgs(const Args& pArgs, CurvesOptions& pOptions) {
    bool haveWorld = false;
    bool haveFile = false;
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        if (arg == "--json") {
            pOptions.json = true;
            continue;
        }
        if (arg != "--world" && arg != "--balancing" && arg != "--prestige" && arg != "--levels")
            return "unknown argument '" + arg + "'";
        if (i + 1 >= pArgs.size()) return arg + " needs a value";
        // Moves past the value here, so the loop does not read it as an option; an option given
        // twice keeps its last value.
        const std::string& value = pArgs[++i];
        if (arg == "--balancing") {
            pOptions.balancingFile = value;
            haveFile = true;
            continue;
        }
        int number = 0;
        if (!ParsePositive(value, number) || number < 1)
            return arg + " needs a positive whole number, got '" + value + "'";
        if (arg == "--world") {
            pOptions.world = number;
            haveWorld = true;
        } else if (arg == "--prestige") {
            pOptions.prestige = number;
        } else {
            pOptions.levels = number;
        }
    }
    // The flags are equal when both sources or neither were given, and both cases are refused.
    if (haveWorld == haveFile) return "give exactly one of --world N and --balancing FILE";
    return "";
}

// The shortest decimal text that reads back as the same double; null for what JSON cannot hold.
std::string JsonNumber(double pValue) {
    if (!std::isfinite(pValue)) return "null";
    char buffer[40];
    // Seventeen significant digits are enough to restore any double, so the loop ends with an
    // exact text: 0.1 stops at one digit, 0.1 + 0.2 needs all seventeen.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, pValue);
        if (std::strtod(buffer, nullptr) == pValue) break;
    }
    return buffer;
}

// Both branches fill 14 characters, the width of the header's columns, so a dash for an infinite
// or undefined value keeps the row aligned.
std::string TableNumber(double pValue) {
    char buffer[40];
    if (std::isfinite(pValue))
        std::snprintf(buffer, sizeof buffer, "%14.6g", pValue);
    else
        std::snprintf(buffer, sizeof buffer, "%14s", "-");
    return buffer;
}

// The unlock costs depend on the rank alone and repeat on each of its levels; the coin price is
// static and does not use the loaded library.
CurvesRow MakeRow(const economy::ValueLibrary& pLibrary, int pRank, int pLevel) {
    return CurvesRow{pRank,
                     pLevel,
                     pLibrary.GetSellCost(pRank, pLevel),
                     pLibrary.GetProductivity(pRank, pLevel),
                     pLibrary.GetProductionTime(pRank, pLevel),
                     pLibrary.GetLevelCostSell(pRank, pLevel),
                     pLibrary.GetLevelCostProductivity(pRank, pLevel),
                     pLibrary.GetUnLockCosts(pRank),
                     economy::ValueLibrary::GetUnLockCostsCoins(pRank)};
}

// Rows are written as they are made, so a long level range needs no memory of its own.
void WriteJson(const economy::ValueLibrary& pLibrary, int pLevels, std::ostream& pOut) {
    pOut << "[";
    bool first = true;
    for (int f = 0; f < pLibrary.SegmentCount(); ++f) {
        // Levels count from 1 while ranks count from 0.
        for (int level = 1; level <= pLevels; ++level) {
            const CurvesRow r = MakeRow(pLibrary, f, level);
            // The separator goes before the row, so no comma trails the last one, and a library
            // without segments still gives a valid empty array.
            pOut << (first ? "\n" : ",\n") << "  {\"rank\":" << r.rank << ",\"level\":" << r.level
                 << ",\"sellCost\":" << JsonNumber(r.sellCost)
                 << ",\"productivity\":" << JsonNumber(r.productivity)
                 << ",\"productionTime\":" << JsonNumber(r.productionTime)
                 << ",\"levelCostSell\":" << JsonNumber(r.levelCostSell)
                 << ",\"levelCostProductivity\":" << JsonNumber(r.levelCostProductivity)
                 << ",\"unlockCost\":" << JsonNumber(r.unlockCost)
                 << ",\"unlockCostCoins\":" << JsonNumber(r.unlockCostCoins) << "}";
            first = false;
        }
    }
    pOut << "\n]\n";
}

void WriteTable(const economy::ValueLibrary& pLibrary, int pLevels, std::ostream& pOut) {
    char header[200];
    std::snprintf(header, sizeof header, "%4s %5s %14s %14s %14s %14s %14s %14s %14s\n", "rank", "level",
                  "sellCost", "productivity", "prodTime", "costSell", "costProd", "unlockCost",
                  "unlockCoins");
    pOut << header;
    for (int f = 0; f < pLibrary.SegmentCount(); ++f) {
        if (f > 0) pOut << "\n";
        for (int level = 1; level <= pLevels; ++level) {
            const CurvesRow r = MakeRow(pLibrary, f, level);
            char lead[32];
            // The widths 4 and 5 must stay equal to those of the first two header columns.
            std::snprintf(lead, sizeof lead, "%4d %5d", r.rank, r.level);
            pOut << lead << " " << TableNumber(r.sellCost) << " " << TableNumber(r.productivity) << " "
                 << TableNumber(r.productionTime) << " " << TableNumber(r.levelCostSell) << " "
                 << TableNumber(r.levelCostProductivity) << " " << TableNumber(r.unlockCost) << " "
                 << TableNumber(r.unlockCostCoins) << "\n";
        }
    }
}

}  // namespace

// Prints the value curves of a world, built as a world start builds them, without managers,
// skills or boosters.
int RunCurves(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    CurvesOptions options;
    const std::string argError = ParseArgs(pArgs, options);
    if (!argError.empty()) {
        pErr << "ferrodale-sim curves: " << argError << "\n";
        return 2;
    }

    economy::ValueLibrary library;
    std::string error;
    const bool loaded =
        options.world > 0
            ? economy::BalancingLoader::LoadWorld(FERRO_DATA_DIR, options.world, library, nullptr, error)
            : economy::BalancingLoader::LoadBalancingFile(options.balancingFile, library, error);
    if (!loaded) {
        pErr << "ferrodale-sim curves: " << error << "\n";
        return 2;
    }
    // A balancing file without prestige rows is built with neutral prestige factors.
    library.InitValueLibrary(std::min(static_cast<int>(library.allPrestige.size()), options.prestige));

    if (options.json)
        WriteJson(library, options.levels, pOut);
    else
        WriteTable(library, options.levels, pOut);
    return 0;
}

}  // namespace ferro::sim
