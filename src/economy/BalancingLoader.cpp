/*
 * Turns JSON into a ValueLibrary and a GeneralLibrary, and stops at the first problem with a
 * message that carries the path of the offending value. Three tables of pointers to members drive
 * the balancing part: single settings, lists with one entry per rank, and members read last.
 * ReadBalancing walks them in that order, because the rank count found with the lists limits what
 * the last members may hold. The public loaders work on copies and hand them over once everything
 * has passed, so a refused file leaves the caller's libraries as they were. Members a file leaves
 * out generally keep the value the library had before, so one load can build on another.
 */
#include "economy/BalancingLoader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <variant>

#include "platform/JsonReader.h"

namespace ferro::economy {

using nlohmann::json;

namespace {

using Checker = platform::JsonReader;
using SIGN = platform::JsonReader::SIGN;

// Setting keeps its limits as long long; these two mean no limit beyond that of an int itself.
constexpr long long kIntMin = INT_MIN;
constexpr long long kIntMax = INT_MAX;

// Extends an error path by a zero-based list index: "/balancing/allPrestige" and 2 give
// "/balancing/allPrestige/2".
std::string At(const std::string& pPath, std::size_t pIndex) {
    return pPath + "/" + std::to_string(pIndex);
}

// An absent list counts as success and leaves pOut alone, so a caller that needs the list has to
// look for it separately, as ReadRankLists does. An empty list is accepted here too and replaces
// pOut; the length is judged later.
bool ReadNumberList(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                    std::vector<double>& pOut, SIGN pSign) {
    const json* list = nullptr;
    if (!pCheck.List(pObject, pPath, pName, list)) return false;
    if (list == nullptr) return true;
    std::vector<double> values(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
        if (!pCheck.NumberValue((*list)[i], At(pPath + "/" + pName, i), values[i], pSign)) return false;
    // Moved in only after the last entry has passed, so a bad entry halfway does not leave a mixed
    // list.
    pOut = std::move(values);
    return true;
}

// An absent object leaves pOut as it is. A present one replaces it as a whole: reading starts from
// a fresh ParameterInput, so members left out of the object do not keep their earlier values from
// pOut. ReadBoostInfo does the opposite.
bool ReadParameterInput(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                        ParameterInput& pOut) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) return true;
    const std::string path = pPath + "/" + pName;
    if (!pCheck.Object(*it, path)) return false;
    if (!pCheck.OnlyKnown(*it, path, {"baseValueMC", "exponentMC", "addedValueMC", "roundMC"})) return false;
    ParameterInput p;
    // The assignment sits at the end of the && chain, so it runs only when the four reads before
    // it have succeeded; the comma operator then makes the result true.
    return pCheck.Int(*it, path, "baseValueMC", p.baseValueMC, false) &&
           pCheck.Float(*it, path, "exponentMC", p.exponentMC, false, SIGN::ANY) &&
           pCheck.Int(*it, path, "addedValueMC", p.addedValueMC, false) &&
           pCheck.Int(*it, path, "roundMC", p.roundMC, false, 1) && (pOut = p, true);
}

// Which segment lengths a value list carries itself: the sell-price lengths are the designer's,
// the others are derived from them for the first N entries.
enum class LENGTHS { DESIGNED, DERIVED };

// Reads one value curve, a row per entry. pSegments is N, the number of ranks; together with
// pLengths it decides which rows must state countUpgLevel. Unlike the number lists, an absent
// value list is an error at once.
bool ReadValuesList(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                    std::vector<FactoryValues>& pOut, LENGTHS pLengths, std::size_t pSegments) {
    const json* list = nullptr;
    if (!pCheck.List(pObject, pPath, pName, list)) return false;
    if (list == nullptr) return pCheck.Fail(pPath + "/" + pName, "missing; the value curves need it");
    const std::string listPath = pPath + "/" + pName;
    std::vector<FactoryValues> values(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string path = At(listPath, i);
        if (!pCheck.Object(entry, path)) return false;
        // Looked for before the general check for unknown members, which would also refuse these
        // two but could not tell the designer why.
        for (const char* derived : {"minUpgCost", "maxUpgCost"})
            if (entry.contains(derived))
                return pCheck.Fail(path + "/" + derived, "derived at world start; leave it out");
        if (!pCheck.OnlyKnown(entry, path,
                              {"slope", "countUpgLevel", "multiplierUpgCost", "priceMultiplier"}))
            return false;
        FactoryValues& v = values[i];
        // In a DERIVED list with N = 10, entries 0 to 9 may leave countUpgLevel out, while entry
        // 10 and later ones must have it. In a DESIGNED list no entry may leave it out.
        const bool lengthDerived = pLengths == LENGTHS::DERIVED && i < pSegments;
        if (!lengthDerived && !entry.contains("countUpgLevel"))
            return pCheck.Fail(path + "/countUpgLevel", "missing; expected a positive integer");
        // An absent length passes here and keeps the row's initial value. A length given in a row
        // that could do without it is still checked and must be at least 1.
        if (!pCheck.Int(entry, path, "countUpgLevel", v.countUpgLevel, false, 1)) return false;
        // A length of 1 passed the read above but would make the divisor 1 - 1 = 0; 2 is the
        // smallest that works. Rows from index N on are exempt and may have a length of 1.
        if (pLengths == LENGTHS::DESIGNED && i < pSegments && v.countUpgLevel < 2)
            return pCheck.Fail(
                path + "/countUpgLevel",
                "must be at least 2 (the level-cost slope divides by countUpgLevel - 1), got " +
                    std::to_string(v.countUpgLevel));
        // A slope may be negative or zero, but both multipliers must be above zero when they are
        // given. The three are optional, and a row without them keeps its initial values.
        if (!pCheck.Float(entry, path, "slope", v.slope, false, SIGN::ANY) ||
            !pCheck.Number(entry, path, "multiplierUpgCost", v.multiplierUpgCost, false, SIGN::POSITIVE) ||
            !pCheck.Number(entry, path, "priceMultiplier", v.priceMultiplier, false, SIGN::POSITIVE))
            return false;
    }
    pOut = std::move(values);
    return true;
}

// The list itself must be there, while the three members of an entry are optional. Whether there
// are enough entries for the ranks is not checked here but by NeedsPerRank, after the rank lists
// have been read.
bool ReadModifiersList(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                       std::vector<FactoryModifiers>& pOut) {
    const json* list = nullptr;
    if (!pCheck.List(pObject, pPath, pName, list)) return false;
    if (list == nullptr) return pCheck.Fail(pPath + "/" + pName, "missing; the value curves need it");
    const std::string listPath = pPath + "/" + pName;
    std::vector<FactoryModifiers> modifiers(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string path = At(listPath, i);
        FactoryModifiers& m = modifiers[i];
        if (!pCheck.Object(entry, path) ||
            !pCheck.OnlyKnown(entry, path, {"factorySlopeMultiplier", "costCurvature", "factoryDiscount"}) ||
            !pCheck.Number(entry, path, "factorySlopeMultiplier", m.factorySlopeMultiplier, false,
                           SIGN::POSITIVE) ||
            !pCheck.Float(entry, path, "costCurvature", m.costCurvature, false, SIGN::POSITIVE) ||
            !pCheck.Float(entry, path, "factoryDiscount", m.factoryDiscount, false, SIGN::POSITIVE))
            return false;
    }
    pOut = std::move(modifiers);
    return true;
}

// An absent list passes and keeps the rows the library already has, which suits a partial
// balancing load; LoadWorldJson adds the demand for at least one row. An empty list is refused, so
// a file cannot clear the rows by writing []. pSegments must be at least 1, which ReadRankLists
// ensures before this is called.
bool ReadPrestige(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                  std::vector<PrestigeValues>& pOut, int pSegments) {
    const json* list = nullptr;
    if (!pCheck.List(pObject, pPath, pName, list)) return false;
    if (list == nullptr) return true;
    const std::string listPath = pPath + "/" + pName;
    if (list->empty()) return pCheck.Fail(listPath, "needs at least 1 prestige row");
    std::vector<PrestigeValues> rows(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string path = At(listPath, i);
        PrestigeValues& r = rows[i];
        if (!pCheck.Object(entry, path) || !pCheck.OnlyKnown(entry, path,
                                                             {"prestigeMultiplier", "prestigeTimeMultiplier",
                                                              "diamondReward", "factoryUnlockRank"}))
            return false;
        // The Int read below lets an absent member pass, so without this test a row that forgot
        // its rank would quietly take the initial one and be priced by it.
        if (!entry.contains("factoryUnlockRank"))
            return pCheck.Fail(path + "/factoryUnlockRank",
                               "missing; the prestige price is this rank's unlock cost");
        // The rank is an index into the per-rank lists, hence the upper limit: with 10 ranks, 0 to
        // 9 are accepted and 10 is refused. A diamond reward of 0 is allowed.
        if (!pCheck.Number(entry, path, "prestigeMultiplier", r.prestigeMultiplier, false, SIGN::POSITIVE) ||
            !pCheck.Number(entry, path, "prestigeTimeMultiplier", r.prestigeTimeMultiplier, false,
                           SIGN::POSITIVE) ||
            !pCheck.Int(entry, path, "diamondReward", r.diamondReward, false, 0) ||
            !pCheck.Int(entry, path, "factoryUnlockRank", r.factoryUnlockRank, false, 0, pSegments - 1))
            return false;
    }
    pOut = std::move(rows);
    return true;
}

// Starts from a copy of the current values, so an object with only boostAmount changes the amount
// and keeps maxBoostTime. As in ReadParameterInput, pOut is written only if the whole chain
// succeeds.
bool ReadBoostInfo(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                   core::BoostInfo& pOut) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) return true;
    const std::string path = pPath + "/" + pName;
    core::BoostInfo b = pOut;
    return pCheck.Object(*it, path) && pCheck.OnlyKnown(*it, path, {"maxBoostTime", "boostAmount"}) &&
           pCheck.Number(*it, path, "maxBoostTime", b.maxBoostTime, false, SIGN::POSITIVE) &&
           pCheck.Int(*it, path, "boostAmount", b.boostAmount, false, 1) && (pOut = b, true);
}

// More entries than ranks are fine, fewer are not. With 10 ranks, a list of 12 passes and one of 9
// is refused.
bool NeedsPerRank(Checker& pCheck, const std::string& pPath, const char* pName, std::size_t pCount,
                  std::size_t pSegments) {
    if (pCount >= pSegments) return true;
    return pCheck.Fail(pPath + "/" + pName, "needs at least " + std::to_string(pSegments) +
                                                " entries (one per rank of allFactoryValues), got " +
                                                std::to_string(pCount));
}

// A single-valued balancing member: its JSON name, the library member it fills and its limits.
struct Setting {
    using Member = std::variant<int ValueLibrary::*, float ValueLibrary::*, double ValueLibrary::*,
                                bool ValueLibrary::*, ParameterInput ValueLibrary::*>;
    // Serves both to find the member in the JSON and to recognise it as known in
    // OnlyBalancingMembers.
    const char* name;
    // The type held here selects the reader in ReadSetting. A new member type needs an alternative
    // in the variant and a branch there.
    Member member;
    // The limits min and max count only for int members, and sign only for float and double ones;
    // bool and ParameterInput members use none of them.
    long long min = kIntMin;
    long long max = kIntMax;
    SIGN sign = SIGN::ANY;
    // Required members are looked for once all settings have been read.
    bool required = false;
};

// The upper limit may be left out; the growth modes, which accept just 0 and 1, are among those
// that give one.
constexpr Setting IntSetting(const char* pName, int ValueLibrary::*pMember, long long pMin,
                             long long pMax = kIntMax) {
    return {pName, pMember, pMin, pMax, SIGN::ANY, false};
}
// If the member is missing, ReadBalancing words the message as an integer range from min and max,
// so the required flag suits int settings.
constexpr Setting RequiredIntSetting(const char* pName, int ValueLibrary::*pMember, long long pMin) {
    return {pName, pMember, pMin, kIntMax, SIGN::ANY, true};
}
// T is float or double: ReadSetting passes the sign on for these two types alone.
template <class T>
constexpr Setting NumberSetting(const char* pName, T ValueLibrary::*pMember, SIGN pSign) {
    return {pName, pMember, kIntMin, kIntMax, pSign, false};
}
// For members whose readers take neither limits nor a sign, that is bool and ParameterInput.
template <class T>
constexpr Setting PlainSetting(const char* pName, T ValueLibrary::*pMember) {
    return {pName, pMember};
}

// In the order they are checked, so the first problem reported stays the same.
constexpr Setting kSettings[] = {
    IntSetting("worldNumber", &ValueLibrary::worldNumber, 1),
    IntSetting("levelNumber", &ValueLibrary::levelNumber, 1),
    IntSetting("segmentsCount", &ValueLibrary::segmentsCount, 0),
    NumberSetting("carVelocity", &ValueLibrary::carVelocity, SIGN::POSITIVE),
    IntSetting("productionSkipSteps", &ValueLibrary::productionSkipSteps, 0),
    IntSetting("maxMultiLevelCap", &ValueLibrary::maxMultiLevelCap, 1),
    IntSetting("stockSize", &ValueLibrary::stockSize, 1),
    IntSetting("maxCarsInQueue", &ValueLibrary::maxCarsInQueue, 1),
    IntSetting("startProductionTime", &ValueLibrary::startProductionTime, 1),
    IntSetting("minProductionTime", &ValueLibrary::minProductionTime, 0),
    IntSetting("maxProductionTime", &ValueLibrary::maxProductionTime, 1),
    NumberSetting("productionTimeIncrease", &ValueLibrary::productionTimeIncrease, SIGN::NONNEGATIVE),
    IntSetting("unloadTime", &ValueLibrary::unloadTime, 0),
    IntSetting("loadTime", &ValueLibrary::loadTime, 0),
    IntSetting("productionLevelCountMultiplier", &ValueLibrary::productionLevelCountMultiplier, 1),
    NumberSetting("sellCostScaling", &ValueLibrary::sellCostScaling, SIGN::POSITIVE),
    // The growth mode is a switch between relative (1) and absolute (0) slopes.
    IntSetting("costStepsSellCost", &ValueLibrary::costStepsSellCost, 0, 1),
    IntSetting("costStepsFactory", &ValueLibrary::costStepsFactory, 0, 1),
    IntSetting("costStepsProductivity", &ValueLibrary::costStepsProductivity, 0, 1),
    IntSetting("costStepProduction", &ValueLibrary::costStepProduction, 0, 1),
    PlainSetting("autoCalcMinProductivityStart", &ValueLibrary::autoCalcMinProductivityStart),
    NumberSetting("minProductivityStart", &ValueLibrary::minProductivityStart, SIGN::NONNEGATIVE),
    IntSetting("maxOrder", &ValueLibrary::maxOrder, 0),
    IntSetting("minOrder", &ValueLibrary::minOrder, 0),
    PlainSetting("orderParameters", &ValueLibrary::orderParameters),
    IntSetting("orderRewardXP", &ValueLibrary::orderRewardXP, 0),
    IntSetting("orderTimeIncrement", &ValueLibrary::orderTimeIncrement, 0),
    IntSetting("megaCoinBonus", &ValueLibrary::megaCoinBonus, 0),
    IntSetting("megaUpgradeReductionCost", &ValueLibrary::megaUpgradeReductionCost, 0),
    IntSetting("megaUpgradeReductionCostMin", &ValueLibrary::megaUpgradeReductionCostMin, 0),
    NumberSetting("reductionSkipThreshold", &ValueLibrary::reductionSkipThreshold, SIGN::NONNEGATIVE),
    PlainSetting("megaUpgradeTimeParameters", &ValueLibrary::megaUpgradeTimeParameters),
    PlainSetting("updateBaseCurve", &ValueLibrary::updateBaseCurve),
    PlainSetting("updateProductivityBaseCurve", &ValueLibrary::updateProductivityBaseCurve),
    PlainSetting("updateSellCostBaseCurve", &ValueLibrary::updateSellCostBaseCurve),
    // The sell-price slopes divide by segment start values and the level-cost slopes by the first
    // level cost, so neither start may be 0.
    RequiredIntSetting("minSellCostStart", &ValueLibrary::minSellCostStart, 1),
    RequiredIntSetting("minUpgCostStart", &ValueLibrary::minUpgCostStart, 1),
};

// Reads one setting into the library member its table entry points at. An absent setting is no
// error at this stage, whether it is required or not.
bool ReadSetting(Checker& pCheck, const json& pObject, const std::string& pPath, const Setting& pSetting,
                 ValueLibrary& pLibrary) {
    const char* name = pSetting.name;
    // get_if returns a pointer to the stored member pointer, or null if another type is held. In
    // pLibrary.**m the inner star yields the member pointer, and .* then applies it to the
    // library.
    if (const auto* m = std::get_if<int ValueLibrary::*>(&pSetting.member))
        return pCheck.Int(pObject, pPath, name, pLibrary.**m, false, pSetting.min, pSetting.max);
    if (const auto* m = std::get_if<float ValueLibrary::*>(&pSetting.member))
        return pCheck.Float(pObject, pPath, name, pLibrary.**m, false, pSetting.sign);
    if (const auto* m = std::get_if<double ValueLibrary::*>(&pSetting.member))
        return pCheck.Number(pObject, pPath, name, pLibrary.**m, false, pSetting.sign);
    if (const auto* m = std::get_if<bool ValueLibrary::*>(&pSetting.member))
        return pCheck.Bool(pObject, pPath, name, pLibrary.**m, false);
    // Only ParameterInput is left, so m is used without a null test. A further type added to the
    // variant without its own branch above would end up here with a null m.
    const auto* m = std::get_if<ParameterInput ValueLibrary::*>(&pSetting.member);
    return ReadParameterInput(pCheck, pObject, pPath, name, pLibrary.**m);
}

// A list with one entry per rank; N, the number of ranks, is the length of allFactoryValues.
struct RankList {
    using Member =
        std::variant<std::vector<FactoryValues> ValueLibrary::*,
                     std::vector<FactoryModifiers> ValueLibrary::*, std::vector<double> ValueLibrary::*>;
    const char* name;
    // Selects the reader in ReadRankList, in the way the member of a Setting does in ReadSetting.
    Member member;
    LENGTHS lengths = LENGTHS::DERIVED;  // value lists
    SIGN sign = SIGN::ANY;               // number lists
};

// Named once because the list is used twice: ReadRankLists first takes N from its length, then
// reads it again as an ordinary table entry.
constexpr const char* kRankCountList = "allFactoryValues";

// In the order they are checked.
constexpr RankList kRankLists[] = {
    {"allSellCostValues", &ValueLibrary::allSellCostValues, LENGTHS::DESIGNED},
    {"allSellCostModifiers", &ValueLibrary::allSellCostModifiers},
    {kRankCountList, &ValueLibrary::allFactoryValues},
    {"allFactoryModifiers", &ValueLibrary::allFactoryModifiers},
    {"allProductivityValues", &ValueLibrary::allProductivityValues},
    {"allProductivityModifiers", &ValueLibrary::allProductivityModifiers},
    {"allProductionTimeValues", &ValueLibrary::allProductionTimeValues},
    {"allProductionTimeModifiers", &ValueLibrary::allProductionTimeModifiers},
    {"productionTimeReductionRatio", &ValueLibrary::productionTimeReductionRatio, LENGTHS::DERIVED,
     SIGN::POSITIVE},
    {"timeWanted", &ValueLibrary::timeWanted, LENGTHS::DERIVED, SIGN::POSITIVE},
    {"unlockMultiplicator", &ValueLibrary::unlockMultiplicator, LENGTHS::DERIVED, SIGN::NONNEGATIVE},
};

// Number lists are the kind whose reader accepts an absent list, so ReadRankLists uses this to
// pick those it must still look for.
bool IsNumberList(const RankList& pList) {
    return std::holds_alternative<std::vector<double> ValueLibrary::*>(pList.member);
}

// pRanks goes to the value lists only, which need it to decide about segment lengths. The other
// two kinds are read at whatever length they have and measured afterwards.
bool ReadRankList(Checker& pCheck, const json& pObject, const std::string& pPath, const RankList& pList,
                  std::size_t pRanks, ValueLibrary& pLibrary) {
    if (const auto* m = std::get_if<std::vector<FactoryValues> ValueLibrary::*>(&pList.member))
        return ReadValuesList(pCheck, pObject, pPath, pList.name, pLibrary.**m, pList.lengths, pRanks);
    if (const auto* m = std::get_if<std::vector<FactoryModifiers> ValueLibrary::*>(&pList.member))
        return ReadModifiersList(pCheck, pObject, pPath, pList.name, pLibrary.**m);
    const auto* m = std::get_if<std::vector<double> ValueLibrary::*>(&pList.member);
    return ReadNumberList(pCheck, pObject, pPath, pList.name, pLibrary.**m, pList.sign);
}

// Measures the list in the library, not in the JSON, so it is meaningful only after ReadRankList
// has filled it. The generic lambda is compiled for each of the three list types.
std::size_t RankListSize(const RankList& pList, const ValueLibrary& pLibrary) {
    return std::visit([&](auto pMember) { return (pLibrary.*pMember).size(); }, pList.member);
}

// The unnamed last parameter is the rank count, which this list does not depend on; it is there to
// fit the function type in LastMember. An absent list keeps the earlier bonuses, and entries must
// be above zero.
bool ReadMegaUpgradeBonus(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                          ValueLibrary& pLibrary, int) {
    const json* bonus = nullptr;
    if (!pCheck.List(pObject, pPath, pName, bonus)) return false;
    if (bonus == nullptr) return true;
    std::vector<float> values(bonus->size());
    for (std::size_t i = 0; i < bonus->size(); ++i)
        if (!pCheck.FloatValue((*bonus)[i], At(pPath + "/" + pName, i), values[i], SIGN::POSITIVE))
            return false;
    pLibrary.megaUpgradeBonus = std::move(values);
    return true;
}

// Adapts ReadPrestige to the function type in LastMember; the rank count becomes the limit for
// factoryUnlockRank.
bool ReadPrestigeRows(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                      ValueLibrary& pLibrary, int pRanks) {
    return ReadPrestige(pCheck, pObject, pPath, pName, pLibrary.allPrestige, pRanks);
}

// Members read last, by readers of their own; pRanks is N.
struct LastMember {
    const char* name;
    // A plain function pointer, called for each entry even if the JSON lacks the member, so the
    // reader itself has to deal with absence.
    bool (*read)(Checker& pCheck, const json& pObject, const std::string& pPath, const char* pName,
                 ValueLibrary& pLibrary, int pRanks);
};

// allPrestige belongs here and not among the settings because its rows are checked against N,
// which is unknown until ReadRankLists has run.
constexpr LastMember kLastMembers[] = {
    {"megaUpgradeBonus", ReadMegaUpgradeBonus},
    {"allPrestige", ReadPrestigeRows},
};

// Refuses members in none of the tables, so that a misspelt setting does not silently fall back
// to its default.
bool OnlyBalancingMembers(Checker& pCheck, const json& pObject, const std::string& pPath) {
    // Stops at the first unknown name. nlohmann::json keeps object members sorted by key, so with
    // "zeta" and "alpha" both unknown, "alpha" is reported, whatever their order in the text.
    for (auto it = pObject.begin(); it != pObject.end(); ++it) {
        const std::string& key = it.key();
        // Works for the three tables because their entries share the field name. The key is a
        // std::string, so == compares the text and not the addresses.
        const auto named = [&](const auto& pEntry) { return key == pEntry.name; };
        if (std::any_of(std::begin(kSettings), std::end(kSettings), named) ||
            std::any_of(std::begin(kRankLists), std::end(kRankLists), named) ||
            std::any_of(std::begin(kLastMembers), std::end(kLastMembers), named))
            continue;
        return pCheck.Fail(Checker::Join(pPath, key), "unknown member");
    }
    return true;
}

// Checks that span several members.
bool CheckProductivityStart(Checker& pCheck, const json& pObject, const std::string& pPath,
                            const ValueLibrary& pLibrary) {
    // Tests the library after the settings were read, so values it held before count as well. The
    // setting alone may be 0, because 0 is fine while the automatic calculation is on; only the
    // two together can be judged.
    if (pLibrary.autoCalcMinProductivityStart || pLibrary.minProductivityStart > 0) return true;
    const std::string why = "expected a positive number unless autoCalcMinProductivityStart is true";
    if (!pObject.contains("minProductivityStart"))
        return pCheck.Fail(pPath + "/minProductivityStart", "missing; " + why);
    // The member is known to exist here, which operator[] on a const JSON object requires.
    return pCheck.Fail(pPath + "/minProductivityStart",
                       why + ", got " + Checker::Describe(pObject["minProductivityStart"]));
}

bool CheckSegmentsCount(Checker& pCheck, const std::string& pPath, const ValueLibrary& pLibrary) {
    // The maximum levels add up list entries up to index segmentsCount - 3.
    const std::size_t shortest =
        std::min(pLibrary.allSellCostValues.size(), pLibrary.allProductivityValues.size());
    // With 10 sell-price and 12 productivity entries the shortest is 10, so segmentsCount may be
    // up to 12: the highest index read is then 12 - 3 = 9, the last entry. The cast keeps the
    // comparison signed.
    if (pLibrary.segmentsCount <= static_cast<int>(shortest) + 2) return true;
    return pCheck.Fail(pPath + "/segmentsCount",
                       "must be at most " + std::to_string(shortest + 2) +
                           " (maximum levels read the sell-price and productivity lists up to index "
                           "segmentsCount - 3), got " +
                           std::to_string(pLibrary.segmentsCount));
}

// Works in passes: find N, read the lists, look for absent number lists, then compare lengths. A
// malformed entry is therefore reported before a list that is too short. pRanks is set for the
// caller, which needs it for the members read last.
bool ReadRankLists(Checker& pCheck, const json& pObject, const std::string& pPath, ValueLibrary& pLibrary,
                   std::size_t& pRanks) {
    // N comes from the level-cost list; everything per rank is checked against it.
    const json* rankCountList = nullptr;
    if (!pCheck.List(pObject, pPath, kRankCountList, rankCountList)) return false;
    const std::string countPath = pPath + "/" + kRankCountList;
    if (rankCountList == nullptr) return pCheck.Fail(countPath, "missing; the value curves need it");
    // At least one rank also keeps the limit N - 1 in ReadPrestige from dropping below 0.
    if (rankCountList->empty()) return pCheck.Fail(countPath, "needs at least 1 entry");
    // Must be known before the table is walked: allSellCostValues comes first there and already
    // needs N, although allFactoryValues itself is read later.
    pRanks = rankCountList->size();

    for (const RankList& list : kRankLists)
        if (!ReadRankList(pCheck, pObject, pPath, list, pRanks, pLibrary)) return false;
    // The value lists refuse to be left out as they are read; the number lists are looked for after.
    for (const RankList& list : kRankLists)
        if (IsNumberList(list) && !pObject.contains(list.name))
            return pCheck.Fail(pPath + "/" + list.name, "missing; the value curves need it");
    for (const RankList& list : kRankLists)
        if (!NeedsPerRank(pCheck, pPath, list.name, RankListSize(list, pLibrary), pRanks)) return false;
    return true;
}

// Fills pLibrary as it goes, so after a failure the library is partly changed. Callers must pass a
// copy and drop it when this returns false.
bool ReadBalancing(Checker& pCheck, const json& pJson, const std::string& pPath, ValueLibrary& pLibrary) {
    if (!pCheck.Object(pJson, pPath) || !OnlyBalancingMembers(pCheck, pJson, pPath)) return false;
    for (const Setting& setting : kSettings)
        if (!ReadSetting(pCheck, pJson, pPath, setting, pLibrary)) return false;
    // Looks in the JSON and not in the library, so a required setting must be in the file even if
    // the library already has a value for it. A malformed setting is reported before a missing
    // one.
    for (const Setting& setting : kSettings)
        if (setting.required && !pJson.contains(setting.name))
            return pCheck.Fail(pPath + "/" + setting.name,
                               "missing; expected " + Checker::IntExpectation(setting.min, setting.max));
    if (!CheckProductivityStart(pCheck, pJson, pPath, pLibrary)) return false;

    std::size_t ranks = 0;
    // The segment check compares list lengths, so it has to wait until the lists are loaded; ||
    // keeps it from running when they failed.
    if (!ReadRankLists(pCheck, pJson, pPath, pLibrary, ranks) || !CheckSegmentsCount(pCheck, pPath, pLibrary))
        return false;
    for (const LastMember& member : kLastMembers)
        if (!member.read(pCheck, pJson, pPath, member.name, pLibrary, static_cast<int>(ranks))) return false;
    return true;
}

}  // namespace

// Applies balancing data on top of what pLibrary holds. pSourceName and pPath do not affect the
// result; they only place the problem in the error text, pPath being where pJson sits within its
// document.
bool BalancingLoader::LoadBalancing(const json& pJson, const std::string& pSourceName, ValueLibrary& pLibrary,
                                    std::string& pError, const std::string& pPath) {
    Checker check(pSourceName, pError);
    ValueLibrary loaded = pLibrary;
    if (!ReadBalancing(check, pJson, pPath, loaded)) return false;
    pLibrary = std::move(loaded);
    return true;
}

// Every member is optional, so an empty object is valid and changes nothing. A booster may also be
// given in part, and pGeneral is written only when the whole object has passed.
bool BalancingLoader::LoadGeneral(const json& pJson, const std::string& pSourceName,
                                  core::GeneralLibrary& pGeneral, std::string& pError,
                                  const std::string& pPath) {
    Checker check(pSourceName, pError);
    core::GeneralLibrary g = pGeneral;
    const bool ok =
        check.Object(pJson, pPath) &&
        check.OnlyKnown(
            pJson, pPath,
            {"idleCashMultiplier", "minIdleTime", "doubleBooster", "speedBooster", "autoBooster"}) &&
        check.Float(pJson, pPath, "idleCashMultiplier", g.idleCashMultiplier, false, SIGN::NONNEGATIVE) &&
        check.Float(pJson, pPath, "minIdleTime", g.minIdleTime, false, SIGN::NONNEGATIVE) &&
        ReadBoostInfo(check, pJson, pPath, "doubleBooster", g.doubleBooster) &&
        ReadBoostInfo(check, pJson, pPath, "speedBooster", g.speedBooster) &&
        ReadBoostInfo(check, pJson, pPath, "autoBooster", g.autoBooster);
    if (!ok) return false;
    pGeneral = g;
    return true;
}

// The path doubles as the source name that messages of the reader refer to.
bool BalancingLoader::ReadJsonFile(const std::string& pPath, json& pOut, std::string& pError) {
    return platform::JsonReader(pPath, pError).ReadFile(pOut);
}

// Accepts whatever world number the file states; LoadWorld is the variant that insists on a given
// one.
bool BalancingLoader::LoadWorldFile(const std::string& pPath, ValueLibrary& pLibrary,
                                    core::GeneralLibrary* pGeneral, std::string& pError) {
    json file;
    return ReadJsonFile(pPath, file, pError) && LoadWorldJson(file, pPath, pLibrary, pGeneral, pError);
}

// Expects the world wrapper: "balancing" is mandatory, while "world", "name" and "general" are
// optional. pGeneral may be null if the caller has no use for the general settings.
bool BalancingLoader::LoadWorldJson(const json& pFile, const std::string& pSourceName, ValueLibrary& pLibrary,
                                    core::GeneralLibrary* pGeneral, std::string& pError) {
    Checker check(pSourceName, pError);
    if (!check.Object(pFile, "")) return false;

    ValueLibrary loaded = pLibrary;
    // 0 stands for an absent "world", which is unambiguous because a number in the file must be at
    // least 1.
    int world = 0;
    if (!check.Int(pFile, "", "world", world, false, 1)) return false;
    const auto name = pFile.find("name");
    // Only the type is checked; the name is not stored in either library.
    if (name != pFile.end() && !name->is_string()) return check.Expected("/name", "a text", *name);
    const auto balancing = pFile.find("balancing");
    if (balancing == pFile.end())
        return check.Fail("/balancing", "missing; a world needs its balancing data");
    if (!ReadBalancing(check, *balancing, "/balancing", loaded)) return false;
    // ReadPrestige lets an absent list pass, so the stricter rule for worlds is applied here.
    if (loaded.allPrestige.empty())
        return check.Fail("/balancing/allPrestige", "missing; a world needs at least 1 prestige row");
    // "world" decides the number, and the balancing part may repeat it but not contradict it. With
    // "world" 3, a worldNumber of 3 or none gives 3, while 4 is refused. The contains test keeps a
    // number left from an earlier load from counting as a contradiction. Without "world", the
    // number in the library stands.
    if (world != 0) {
        if (balancing->contains("worldNumber") && loaded.worldNumber != world)
            return check.Fail("/balancing/worldNumber",
                              "differs from /world (" + std::to_string(world) + ")");
        loaded.worldNumber = world;
    }

    // Even without a pGeneral there is a local library to read into, so a faulty "general" part
    // makes the file fail in either case.
    core::GeneralLibrary general = pGeneral != nullptr ? *pGeneral : core::GeneralLibrary{};
    const auto generalPart = pFile.find("general");
    if (generalPart != pFile.end() && !LoadGeneral(*generalPart, pSourceName, general, pError)) return false;

    // Both results are handed over only now, after both parts have passed, so the caller never
    // gets new balancing with old general settings because of an error.
    pLibrary = std::move(loaded);
    if (pGeneral != nullptr) *pGeneral = general;
    return true;
}

// For files whose root is the balancing object itself, without the world wrapper. The empty path
// makes messages start at the root, as in "/stockSize".
bool BalancingLoader::LoadBalancingFile(const std::string& pPath, ValueLibrary& pLibrary,
                                        std::string& pError) {
    json file;
    if (!ReadJsonFile(pPath, file, pError)) return false;
    return LoadBalancing(file, pPath, pLibrary, pError, "");
}

// Finds the file by its world number and then holds the content to that number, through the
// overload below that takes pWorld.
bool BalancingLoader::LoadWorld(const std::string& pDataFolder, int pWorld, ValueLibrary& pLibrary,
                                core::GeneralLibrary* pGeneral, std::string& pError) {
    const std::string path = WorldFilePath(pDataFolder, pWorld);
    json file;
    return ReadJsonFile(path, file, pError) && LoadWorldJson(pWorld, path, file, pLibrary, pGeneral, pError);
}

// Adds one rule to the other overload: the loaded number must be pWorld. A file for world 2 that
// says "world": 3 is refused.
bool BalancingLoader::LoadWorldJson(int pWorld, const std::string& pPath, const json& pFile,
                                    ValueLibrary& pLibrary, core::GeneralLibrary* pGeneral,
                                    std::string& pError) {
    // A second set of copies is needed because the inner call writes its results before the number
    // is compared. Passing the caller's libraries straight on would leave them changed by a file
    // that is then refused.
    ValueLibrary loaded = pLibrary;
    core::GeneralLibrary general = pGeneral != nullptr ? *pGeneral : core::GeneralLibrary{};
    if (!LoadWorldJson(pFile, pPath, loaded, &general, pError)) return false;
    if (loaded.worldNumber != pWorld) {
        pError = pPath + ": /world: expected " + std::to_string(pWorld) + " (the file's own number), got " +
                 std::to_string(loaded.worldNumber);
        return false;
    }
    pLibrary = std::move(loaded);
    if (pGeneral != nullptr) *pGeneral = general;
    return true;
}

// "data" and 3 give "data/worlds/3.json". The number is used as it is, without a range check or
// leading zeros.
std::string BalancingLoader::WorldFilePath(const std::string& pDataFolder, int pWorld) {
    return pDataFolder + "/worlds/" + std::to_string(pWorld) + ".json";
}

}  // namespace ferro::economy
