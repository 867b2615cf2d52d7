/*
 * Turns authored growth and jump factors into chained value curves and answers price, output, time
 * and level cost questions from them. InitValueLibrary must run before the getters mean anything:
 * it applies the prestige row, sets the level counts, then derives the sell price, productivity,
 * level cost and production time curves in that order, since the later steps read results of the
 * earlier ones. The curve getters go through Remember, which caches what GetResult computes, and
 * the cache is switched off while curves are being rebuilt. Manager, skill and booster factors are
 * multiplied on afterwards and stay out of the cache. Levels are counted from 1 within a rank, and
 * a rank that outgrows its own segment continues into the segments of the ranks above it.
 */
#include "economy/ValueLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/Bonuses.h"
#include "platform/Bits.h"

namespace ferro::economy {

namespace {

int Size(const std::vector<FactoryValues>& pList) {
    return static_cast<int>(pList.size());
}

// The slope is relative with pCostSteps 1 and absolute with 0.
double GrowthBase(double pMin, int pCostSteps) {
    return pCostSteps * pMin + 1 - pCostSteps;
}

// The level curves' power, remembered for recent arguments: every factory asks for its next
// level's cost on each change of the cash, with the same arguments until its level moves. The
// arguments are compared bit for bit, so the result is always the one pow gives.
double CurvePower(double pX, double pY) {
    struct Entry {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        double result = 0;
        // Tells an empty slot from a real key: x = 0 and y = 0 have all-zero bits, and without the
        // flag that lookup would return the initial 0 instead of pow's 1.
        bool used = false;
    };
    constexpr std::size_t kEntries = 256;
    // One table per thread, so no locking is needed. Each key has exactly one slot, and a
    // different key landing there simply replaces it.
    thread_local std::array<Entry, kEntries> memo;
    const std::uint64_t x = platform::BitsOf(pX);
    const std::uint64_t y = platform::BitsOf(pY);
    std::uint64_t h = (x ^ (y * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    // The slot index uses only the low 8 bits of h, so the high bits, where the multiplication
    // mixes best, are folded down first.
    h ^= h >> 31;
    Entry& entry = memo[h % kEntries];
    if (entry.used && entry.x == x && entry.y == y) return entry.result;
    entry = Entry{x, y, std::pow(pX, pY), true};
    return entry.result;
}

}  // namespace

// Drops all the cached values and sets whether new ones may be stored. Pointers handed out by Find
// are invalid afterwards.
void ValueLibrary::Remembered::Forget(bool pOn) {
    on_ = pOn;
    for (auto& tables : tables_) tables.clear();
}

ValueLibrary::Remembered::Value* ValueLibrary::Remembered::Find(CURVE pCurve, int pRank, int pLevel,
                                                                const std::vector<FactoryValues>& pRanges) {
    // A null result is not an error: Remember then evaluates the curve directly without storing
    // anything.
    if (pRank < 0 || pRank >= Size(pRanges) || pLevel < 1) return nullptr;
    std::vector<std::vector<Value>>& tables = tables_[static_cast<std::size_t>(pCurve)];
    // The rank tables are sized once, from the list as it is now. The list must not grow until the
    // next Forget, or a new rank would pass the check above and index past the end.
    if (tables.empty()) tables.resize(pRanges.size());
    std::vector<Value>& table = tables[static_cast<std::size_t>(pRank)];
    if (table.empty()) {
        // Made at the rank's first value, with room for every level at once.
        long long levels = 0;
        for (const FactoryValues& v : pRanges) levels += std::max(v.countUpgLevel, 0);
        // Index 0 stays unused because levels start at 1, so counts 10, 25 and 50 give 86 entries.
        // The cap of 65536 levels bounds the memory; higher levels are evaluated on each call.
        table.resize(static_cast<std::size_t>(std::min(levels, 1LL << 16)) + 1);
    }
    if (static_cast<std::size_t>(pLevel) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(pLevel)];
}

// Returns the cached value for this curve, rank and level, or runs pEvaluate and keeps its result.
// Only arguments that identify the value are part of the key, so whatever else pEvaluate reads
// must stay fixed until the next Forget. The call is const but may still write into remembered_.
template <typename Evaluate>
double ValueLibrary::Remember(CURVE pCurve, int pRank, int pLevel, const std::vector<FactoryValues>& pRanges,
                              Evaluate pEvaluate) const {
    Remembered::Value* place = remembered_.on() ? remembered_.Find(pCurve, pRank, pLevel, pRanges) : nullptr;
    if (place == nullptr) return pEvaluate();
    if (!place->known) {
        place->value = pEvaluate();
        place->known = true;
    }
    return place->value;
}

// Evaluates one level of a rank's curve: it finds the segment the level falls into, the position
// inside it, and interpolates between the segment's start and end. pValues supplies the amounts
// and pRanges the level counts, so one cost curve can be spread over different level layouts. With
// counts 10, 25 and 50, rank 1 at level 30 has target 40, lands in segment 2, and is level 5 of
// it, giving x = 4/50 = 0.08.
double ValueLibrary::GetResult(int pFactory, int pLevel, const std::vector<FactoryValues>& pValues,
                               const std::vector<FactoryModifiers>& pModifiers, int pCostSteps,
                               const std::vector<FactoryValues>& pRanges) const {
    const int f = pFactory;
    const int scanCount = std::min(Size(pValues), Size(pRanges));
    // Ranks without a range or modifiers yield 0, as do empty lists. The sum below may therefore
    // index pRanges up to f without further checks.
    if (f < 0 || f >= static_cast<int>(pModifiers.size()) || f >= Size(pRanges) || scanCount == 0) return 0;

    int before = 0;
    for (int k = 0; k < f; ++k) before += pRanges[k].countUpgLevel;

    const long long target = static_cast<long long>(pLevel) + before;
    int j = 0;
    long long total = 0;
    for (int k = 0; k < scanCount; ++k) {
        total += pRanges[k].countUpgLevel;
        // The comparison is inclusive, so a segment's last level still belongs to it: with a count
        // of 10, level 10 is in the first segment and level 11 opens the second. If no segment
        // reaches the target, j stays 0.
        if (total >= target) {
            j = k;
            break;
        }
    }

    int inner = 0;
    if (j > f)
        for (int k = f; k < j; ++k) inner += pRanges[k].countUpgLevel;
    // Position inside segment j, counted from 1. For a level past the data nothing is subtracted,
    // so m is the full level and x can exceed 1, which extends segment 0 beyond its end.
    const int m = pLevel - inner;

    // The first level of a segment gives x = 0 and the last gives (count - 1) / count, so the end
    // value itself is not reached inside the segment. The jump to the next start follows from the
    // chain.
    const double x = static_cast<double>(m - 1) / pRanges[j].countUpgLevel;
    const double shape = CurvePower(x, static_cast<double>(pModifiers[f].costCurvature));

    const FactoryValues& v = pValues[j];
    // The slope times the count is a single-precision product; the rest is double.
    const float slopeCount = v.slope * static_cast<float>(v.countUpgLevel);
    // End of the segment before its jump factor. With a start of 100, slope 0.5, count 10 and
    // pCostSteps 1, s is 100 + 100 * 5 = 600, and a multiplierUpgCost of 2 makes e 1200.
    const double s = v.minUpgCost + GrowthBase(v.minUpgCost, pCostSteps) * static_cast<double>(slopeCount);
    const double e = s * v.multiplierUpgCost;

    // Includes rank f's own factor, while productExclusive below stops before it. In its own
    // segment a rank starts without that factor and grows towards an end that has it; in later
    // segments both ends carry it.
    double productInclusive = 1;
    for (int l = 0; l <= f; ++l) productInclusive *= pModifiers[l].factorySlopeMultiplier;

    double start = 0;
    double end = 0;
    if (j > f) {
        start = v.minUpgCost * productInclusive;
        end = productInclusive * e;
    } else {
        // The own segment, and the fallback to segment 0 for levels past the data: the discount is
        // read from the segment's own rank, as the rule says, even on the fallback.
        double productExclusive = 1;
        for (int l = 0; l < f; ++l) productExclusive *= pModifiers[l].factorySlopeMultiplier;
        start = v.minUpgCost * productExclusive * static_cast<double>(pModifiers[j].factoryDiscount);
        end = productInclusive * e;
    }
    return start + (end - start) * shape;
}

// Chains the segments in order, since each start is the previous end times the previous
// priceMultiplier. A start of 100, slope 0.5, count 10, pCostSteps 1 and multiplierUpgCost 2 end
// at 1200; a priceMultiplier of 3 then starts the next segment at 3600. Any change to a slope,
// count or factor leaves the later segments stale until this runs again.
void ValueLibrary::UpdateFactoryValues(std::vector<FactoryValues>& pList, double pStart, int pCostSteps) {
    for (std::size_t i = 0; i < pList.size(); ++i) {
        FactoryValues& v = pList[i];
        v.minUpgCost = i == 0 ? pStart : pList[i - 1].maxUpgCost * pList[i - 1].priceMultiplier;
        v.maxUpgCost =
            v.multiplierUpgCost * (v.minUpgCost + GrowthBase(v.minUpgCost, pCostSteps) *
                                                      static_cast<double>(v.slope) * v.countUpgLevel);
    }
}

// The sell price counts are the source; the other three lists take theirs from them. It must run
// before the chains, which multiply slopes by these counts.
void ValueLibrary::UpdateCountUpgLevel() {
    const int n = SegmentCount();
    for (int i = 0; i < n; ++i) {
        const int sellCount = i < Size(allSellCostValues) ? allSellCostValues[i].countUpgLevel : 0;
        allFactoryValues[i].countUpgLevel = sellCount;
        if (i < Size(allProductivityValues)) {
            // Rank 0 has a fixed count of 10 whatever its sell count is. For the others a
            // multiplier of 2 and a sell count of 25 give 50 levels.
            allProductivityValues[i].countUpgLevel = i == 0 ? 10 : productionLevelCountMultiplier * sellCount;
            if (i < Size(allProductionTimeValues))
                allProductionTimeValues[i].countUpgLevel = allProductivityValues[i].countUpgLevel;
        }
    }
}

void ValueLibrary::ChainSellCost() {
    UpdateFactoryValues(allSellCostValues, minSellCostStart, costStepsSellCost);
}

void ValueLibrary::ChainProductivity() {
    UpdateFactoryValues(allProductivityValues, minProductivityStart, costStepsProductivity);
}

void ValueLibrary::ChainLevelCost() {
    UpdateFactoryValues(allFactoryValues, minUpgCostStart, costStepsFactory);
}

// Starts at the longest time. InitValueLibrary derives the slopes from the reduction ratios, so a
// ratio below 1 makes the curve fall.
void ValueLibrary::ChainProductionTime() {
    UpdateFactoryValues(allProductionTimeValues, maxProductionTime, costStepProduction);
}

// Picks each rank's slope so that its last sell level costs what the rank earns in the wanted
// time, divided over count - 1 steps. With timeWanted 90, count 10, price 2, productivity 5, rank
// 0 and a first cost of 10, the target is 90 / 9 * 2 * 5 = 100 and the slope (100 - 10) / 9 / 10 =
// 1. It needs at least two levels, a nonzero first cost and finished sell and productivity curves,
// and the cache must be off because it reads curves it is changing.
void ValueLibrary::UpdateLevelCostSlopes() {
    const int n =
        std::min({SegmentCount(), static_cast<int>(timeWanted.size()), Size(allProductivityValues)});
    for (int f = 0; f < n; ++f) {
        const int count = allFactoryValues[f].countUpgLevel;
        const double price = GetSellCost(f, count);
        const double prod = GetProductivity(f, allProductivityValues[f].countUpgLevel);
        const double c1 = GetLevelCostSell(f, 1);
        allFactoryValues[f].slope = static_cast<float>(
            ((timeWanted[f] / (count - 1)) * price * prod * (f + 1) - c1) / (count - 1) / c1);
        // Re-chained after every rank, so the next rank's first level cost already follows from
        // the slopes found so far.
        ChainLevelCost();
    }
}

// Builds all the curves for one prestige level. The prestige factors are multiplied into the
// authored fields in place, so run it once on freshly loaded data: a second run would apply them
// again to timeWanted and the productivity jump factors.
void ValueLibrary::InitValueLibrary(int pPrestige) {
    // The curves change while they are built: nothing is remembered until they stand.
    remembered_.Forget(false);
    PrestigeValues prestige;
    if (!allPrestige.empty()) {
        // Levels outside the table use the nearest row: with 5 rows, 0 uses row 0 and 7 uses row
        // 4. Without rows the default factors of 1 apply.
        const int p = std::clamp(pPrestige, 1, static_cast<int>(allPrestige.size()));
        prestige = allPrestige[p - 1];
    }

    // Has to precede the prestige factor below, which this assignment would otherwise overwrite. A
    // startProductionTime of 3 gives 2000.
    if (autoCalcMinProductivityStart) minProductivityStart = 6000.0 / startProductionTime;

    for (double& t : timeWanted) t *= prestige.prestigeTimeMultiplier;

    minProductivityStart *= prestige.prestigeMultiplier;
    for (FactoryValues& v : allProductivityValues) v.multiplierUpgCost *= prestige.prestigeMultiplier;

    UpdateCountUpgLevel();

    ChainSellCost();
    const int n = std::min(SegmentCount(), Size(allSellCostValues));
    for (int i = 1; i < n; ++i) {
        // Each pass needs the current segment's start, which depends on the slope found in the
        // pass before, so the chain is rebuilt every time. Rank 0 keeps its authored slope.
        ChainSellCost();
        FactoryValues& previous = allSellCostValues[i - 1];
        FactoryValues& current = allSellCostValues[i];
        // Makes the absolute step per level sellCostScaling * i times the previous one when slopes
        // are relative. With scaling 1, i = 2, a previous slope of 0.5 on 100 and a current start
        // of 400, the slope is 0.25: steps of 100 after steps of 50.
        current.slope = static_cast<float>(sellCostScaling * i * previous.slope * previous.minUpgCost /
                                           current.minUpgCost);
    }
    ChainSellCost();

    ChainProductivity();
    // With slope 0 the rise within a segment comes from multiplierUpgCost alone, which already
    // holds the prestige factor: a start of 100 and a factor of 3 end at 300.
    for (FactoryValues& v : allProductivityValues) v.slope = 0;
    ChainProductivity();

    ChainLevelCost();
    UpdateLevelCostSlopes();

    const int timeCount = std::min({SegmentCount(), Size(allProductionTimeValues),
                                    static_cast<int>(allProductionTimeModifiers.size()),
                                    static_cast<int>(productionTimeReductionRatio.size())});
    for (int i = 0; i < timeCount; ++i) {
        // The start read below depends on the slopes set for the earlier ranks, so the chain is
        // refreshed before each rank.
        ChainProductionTime();
        FactoryValues& v = allProductionTimeValues[i];
        FactoryModifiers& mod = allProductionTimeModifiers[i];
        const double q = std::max(std::pow(mod.factorySlopeMultiplier, i - 1), 1.0);
        // A ratio of 0.8 over 10 levels gives -0.02 per level, which with relative slopes takes
        // the segment down to 80 percent of its start.
        v.slope = static_cast<float>(-(1 - productionTimeReductionRatio[i]) / v.countUpgLevel);
        const float increase = productionTimeIncrease * static_cast<float>(i) + 1.0f;
        // The discount divides the chained start and q back out, so GetResult begins the rank at
        // increase * maxProductionTime when q equals the product of the lower ranks' factors. With
        // productionTimeIncrease 0.5, rank 2 then starts at twice maxProductionTime.
        mod.factoryDiscount = static_cast<float>(increase * (maxProductionTime / (q * v.minUpgCost)));
    }
    ChainProductionTime();
    remembered_.Forget(true);
}

// Rebuilds only what the flags ask for and clears them. Code that edits curve data must raise the
// matching flag, otherwise the getters keep returning cached values. Prestige factors and sell
// price slopes are not derived again here, so repeated calls do not compound them.
void ValueLibrary::Update() {
    if (!updateBaseCurve && !updateProductivityBaseCurve && !updateSellCostBaseCurve) return;
    // The earlier state is restored at the end, so an update before InitValueLibrary does not
    // switch the cache on early. The old values are dropped either way.
    const bool remembering = remembered_.on();
    remembered_.Forget(false);
    if (updateBaseCurve) {
        UpdateCountUpgLevel();
        ChainProductivity();
        ChainSellCost();
        ChainLevelCost();
        UpdateLevelCostSlopes();
        updateBaseCurve = false;
    }
    if (updateProductivityBaseCurve) {
        ChainProductivity();
        updateProductivityBaseCurve = false;
    }
    if (updateSellCostBaseCurve) {
        ChainSellCost();
        updateSellCostBaseCurve = false;
    }
    remembered_.Forget(remembering);
}

double ValueLibrary::GetSellCost(int pFactory, int pLevel) const {
    return Remember(CURVE::SELLPRICE, pFactory, pLevel, allSellCostValues, [&] {
        return GetResult(pFactory, pLevel, allSellCostValues, allSellCostModifiers, costStepsSellCost,
                         allSellCostValues);
    });
}

double ValueLibrary::GetProductivity(int pFactory, int pLevel) const {
    return Remember(CURVE::PRODUCTIVITY, pFactory, pLevel, allProductivityValues, [&] {
        return GetResult(pFactory, pLevel, allProductivityValues, allProductivityModifiers,
                         costStepsProductivity, allProductivityValues);
    });
}

double ValueLibrary::GetProductionTime(int pFactory, int pLevel) const {
    return Remember(CURVE::PRODUCTIONTIME, pFactory, pLevel, allProductionTimeValues, [&] {
        // minProductionTime is added inside the evaluation and so is part of the cached value.
        return GetResult(pFactory, pLevel, allProductionTimeValues, allProductionTimeModifiers,
                         costStepProduction, allProductionTimeValues) +
               minProductionTime;
    });
}

double ValueLibrary::GetLevelCostSell(int pFactory, int pLevel) const {
    return Remember(CURVE::LEVELCOSTSELL, pFactory, pLevel, allSellCostValues, [&] {
        return GetResult(pFactory, pLevel, allFactoryValues, allFactoryModifiers, costStepsFactory,
                         allSellCostValues);
    });
}

// Uses the same cost curve as GetLevelCostSell but spreads it over the productivity counts. If a
// rank has 25 sell levels and 50 productivity levels, productivity level 21 (20/50) costs the same
// as sell level 11 (10/25).
double ValueLibrary::GetLevelCostProductivity(int pFactory, int pLevel) const {
    return Remember(CURVE::LEVELCOSTPRODUCTIVITY, pFactory, pLevel, allProductivityValues, [&] {
        return GetResult(pFactory, pLevel, allFactoryValues, allFactoryModifiers, costStepsFactory,
                         allProductivityValues);
    });
}

// The cost of the rank's first level times its unlock factor; ranks without a factor cost 0.
double ValueLibrary::GetUnLockCosts(int pFactory) const {
    if (pFactory < 0 || pFactory >= static_cast<int>(unlockMultiplicator.size())) return 0;
    return GetResult(pFactory, 1, allFactoryValues, allFactoryModifiers, costStepsFactory,
                     allProductivityValues) *
           unlockMultiplicator[pFactory];
}

namespace {
double ReduceFactor() {
    return core::Boosters().IsReduceActive() ? 0.5 : 1.0;
}
}  // namespace

namespace {
// The factors in force on a level's cost, read once for every level a purchase sums up: they are
// the same for all of them.
struct CostFactors {
    double manager;
    double skill;
    double reduce;
    // In the order the rule multiplies them.
    double Apply(double pCost) const { return pCost * manager * skill * reduce; }
};

CostFactors SellFactors(const ValueLibrary::SharedCostFactors& pShared) {
    return {pShared.manager, static_cast<double>(core::Skills().SellPriceUpgCost_23()), pShared.reduce};
}

CostFactors ProductivityFactors(const ValueLibrary::SharedCostFactors& pShared) {
    return {pShared.manager, static_cast<double>(core::Skills().productionUpgCost_21()), pShared.reduce};
}

CostFactors SellFactors(int pManagerID) {
    return SellFactors(ValueLibrary::SharedFactors(pManagerID));
}

CostFactors ProductivityFactors(int pManagerID) {
    return ProductivityFactors(ValueLibrary::SharedFactors(pManagerID));
}
}  // namespace

double ValueLibrary::GetLevelCostSellWithSkills(int pFactory, int upgLevel, int pManagerID) const {
    return SellFactors(pManagerID).Apply(GetLevelCostSell(pFactory, upgLevel));
}

double ValueLibrary::GetLevelCostProductivityWithSkills(int pFactory, int upgLevel, bool pIsResource,
                                                        int pManagerID) const {
    (void)pIsResource;  // resource sites pay the same as factories
    return ProductivityFactors(pManagerID).Apply(GetLevelCostProductivity(pFactory, upgLevel));
}

// Reads the manager and booster factors once, for callers that price many levels through the
// GetLevelCost...With methods. Fetch them anew when the manager or the booster state may have
// changed; the skill factor is still read on each of those calls.
ValueLibrary::SharedCostFactors ValueLibrary::SharedFactors(int pManagerID) {
    SharedCostFactors shared;
    shared.manager = static_cast<double>(core::Managers().GetUpgradePriceBonus(pManagerID));
    shared.reduce = ReduceFactor();
    return shared;
}

double ValueLibrary::GetLevelCostSellWith(const SharedCostFactors& pShared, int pFactory,
                                          int upgLevel) const {
    return SellFactors(pShared).Apply(GetLevelCostSell(pFactory, upgLevel));
}

double ValueLibrary::GetLevelCostProductivityWith(const SharedCostFactors& pShared, int pFactory,
                                                  int upgLevel) const {
    return ProductivityFactors(pShared).Apply(GetLevelCostProductivity(pFactory, upgLevel));
}

// Sums level costs from pLevel upward while the cash covers the total; pMaxLevel limits how many
// levels are bought, not the level reached. Costs of 10, 20 and 30 with 35 cash return 30 and set
// pLevelCount to 2. If the first level is too expensive, both are 0.
double ValueLibrary::GetLevelCostSellCum(int pFactory, int pLevel, int pMaxLevel, double pCurrentCash,
                                         int& pLevelCount, int pManagerID) const {
    const CostFactors factors = SellFactors(pManagerID);
    double total = 0;
    int count = 0;
    int level = pLevel;
    while (true) {
        pLevelCount = count;
        const double next = total + factors.Apply(GetLevelCostSell(pFactory, level));
        // Cash exactly equal to the total still buys the level. Ranks outside the data cost 0, so
        // for them it is the count limit that ends the loop.
        if (pCurrentCash < next || count >= pMaxLevel) break;
        total = next;
        ++count;
        ++level;
    }
    return total;
}

// Works like GetLevelCostSellCum, on the productivity costs and with the productivity skill
// factor.
double ValueLibrary::GetLevelCostProductivityCum(int pFactory, int pLevel, int pMaxLevel, double pCurrentCash,
                                                 int& pLevelCount, bool pIsResource, int pManagerID) const {
    (void)pIsResource;  // resource sites pay the same as factories
    const CostFactors factors = ProductivityFactors(pManagerID);
    double total = 0;
    int count = 0;
    int level = pLevel;
    while (true) {
        pLevelCount = count;
        const double next = total + factors.Apply(GetLevelCostProductivity(pFactory, level));
        if (pCurrentCash < next || count >= pMaxLevel) break;
        total = next;
        ++count;
        ++level;
    }
    return total;
}

int ValueLibrary::GetMaxLevels(int pRank, bool pIsProduction, bool pIsOffset) const {
    if (pRank < 0) return 0;
    const std::vector<FactoryValues>& list = pIsProduction ? allProductivityValues : allSellCostValues;
    // The sum stops at index segmentsCount - 3 even if the list goes on. With segmentsCount 12 and
    // 12 rows the last index is 9, so rank 8 adds rows 8 and 9, or row 9 alone with pIsOffset.
    const int last = std::min(segmentsCount - 3, Size(list) - 1);
    int total = 0;
    for (int r = pRank + (pIsOffset ? 1 : 0); r <= last; ++r) total += list[r].countUpgLevel;
    return total;
}

int ValueLibrary::ScanLimit(const std::vector<FactoryValues>& pList) const {
    return std::min(SegmentCount(), Size(pList));
}

int ValueLibrary::GetLevelsBefore(int pFactory, const std::vector<FactoryValues>& pList) const {
    const int last = std::min(pFactory, Size(pList));
    int before = 0;
    for (int k = 0; k < last; ++k) before += pList[k].countUpgLevel;
    return before;
}

int ValueLibrary::GetLevelsBeforeSellCost(int pFactory) const {
    return GetLevelsBefore(pFactory, allSellCostValues);
}

int ValueLibrary::GetLevelsBeforeProduction(int pFactory) const {
    return GetLevelsBefore(pFactory, allProductivityValues);
}

// Finds the segment by the same cumulative scan as GetResult, and like it falls back to segment 0
// for levels past the data. Both scans have to change together, or the reported size would not
// match the curve.
int ValueLibrary::GetCurrentSegmentSize(int pFactory, int pLevel,
                                        const std::vector<FactoryValues>& pList) const {
    const long long target = static_cast<long long>(pLevel) + GetLevelsBefore(pFactory, pList);
    const int limit = ScanLimit(pList);
    long long total = 0;
    for (int j = 0; j < limit; ++j) {
        total += pList[j].countUpgLevel;
        if (total >= target) return pList[j].countUpgLevel;
    }
    return pList.empty() ? 0 : pList[0].countUpgLevel;
}

int ValueLibrary::GetCurrentSegmentSizeSellCost(int pFactory, int pLevel) const {
    return GetCurrentSegmentSize(pFactory, pLevel, allSellCostValues);
}

int ValueLibrary::GetCurrentSegmentSizeProductivity(int pFactory, int pLevel) const {
    return GetCurrentSegmentSize(pFactory, pLevel, allProductivityValues);
}

// Returns the level at which the current segment ends, counted from the start of rank 0 and not
// from pFactory's own first level. With counts 10, 25 and 50, rank 1 at level 5 gives 35; subtract
// GetLevelsBefore (10) for the rank's own level 25. Past the data it is the sum of all scanned
// counts.
int ValueLibrary::GetBigUpgrade(int pFactory, int pLevel, const std::vector<FactoryValues>& pList) const {
    const long long target = static_cast<long long>(pLevel) + GetLevelsBefore(pFactory, pList);
    const int limit = ScanLimit(pList);
    int total = 0;
    for (int j = 0; j < limit; ++j) {
        total += pList[j].countUpgLevel;
        if (total >= target) return total;
    }
    return total;
}

int ValueLibrary::GetBigUpgradeSellCost(int pFactory, int pLevel) const {
    return GetBigUpgrade(pFactory, pLevel, allSellCostValues);
}

int ValueLibrary::GetBigUpgradeProductivity(int pFactory, int pLevel) const {
    return GetBigUpgrade(pFactory, pLevel, allProductivityValues);
}

// Number of whole segments the rank has moved beyond its own: with counts 10, 25 and 50, rank 1 at
// level 30 is in segment 2, which gives 1. Past the data the result is -pFactory, matching the
// fallback to segment 0.
int ValueLibrary::GetBigUpgradeCount(int pFactory, int pLevel,
                                     const std::vector<FactoryValues>& pList) const {
    const long long target = static_cast<long long>(pLevel) + GetLevelsBefore(pFactory, pList);
    const int limit = ScanLimit(pList);
    long long total = 0;
    for (int j = 0; j < limit; ++j) {
        total += pList[j].countUpgLevel;
        if (total >= target) return j - pFactory;
    }
    return -pFactory;
}

int ValueLibrary::GetBigUpgradeCountSellCost(int pFactory, int pLevel) const {
    return GetBigUpgradeCount(pFactory, pLevel, allSellCostValues);
}

int ValueLibrary::GetBigUpgradeCountProductivity(int pFactory, int pLevel) const {
    return GetBigUpgradeCount(pFactory, pLevel, allProductivityValues);
}

// Evaluates base * level ^ exponent + added in single precision and rounds it to a multiple of
// pRoundMC, which must not be 0.
double ValueLibrary::GetAmountMegaCoins(int pLevel, int pAddedValueMC, int pBaseValueMC, float pExponentMC,
                                        int pRoundMC) {
    const float v = (std::pow(static_cast<float>(pLevel), pExponentMC) * static_cast<float>(pBaseValueMC) +
                     static_cast<float>(pAddedValueMC)) /
                    static_cast<float>(pRoundMC);
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<double>(pRoundMC) * static_cast<double>(std::nearbyint(v));
}

double ValueLibrary::GetAmountMegaCoins(int pLevel, const ParameterInput& pParameters) {
    return GetAmountMegaCoins(pLevel, pParameters.addedValueMC, pParameters.baseValueMC,
                              pParameters.exponentMC, pParameters.roundMC);
}

double ValueLibrary::GetUnLockCostsCoins(int pRank) {
    // Rank 2 gives (250 + 250) / 100 = 5, so 500. Rank 1 gives 250 / 100 = 2.5, which rounds to
    // the even 2, so 200.
    return GetAmountMegaCoins(pRank - 1, 250, 250, 2.045f, 100);
}

float ValueLibrary::GetMegaUpgradeMultiplicator(int pMegaUpgradeLevel) const {
    if (megaUpgradeBonus.empty()) return 1;
    const int m = std::clamp(pMegaUpgradeLevel, 0, static_cast<int>(megaUpgradeBonus.size()) - 1);
    return megaUpgradeBonus[m];
}

// Grows from startValue by the share skillMultiplier over steps - 1 levels, rounded to two
// decimals. Start 1, multiplier 0.5, 11 steps and level 4 give 1.2. The absolute value keeps a
// positive multiplier rising from a negative start, so -1 becomes -0.8. The level is not clamped,
// and steps of 1 returns the rounded start, avoiding a division by zero.
float ValueLibrary::GetSkillLevel(int pLevel, float startValue, float skillMultiplier, int steps) {
    float value = startValue;
    if (skillMultiplier != 0 && steps != 1)
        value = startValue + std::fabs(startValue) * skillMultiplier / static_cast<float>(steps - 1) *
                                 static_cast<float>(pLevel);
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

float ValueLibrary::GetSkillLevel(int pLevel, const LinearParameters& pParameters) {
    return GetSkillLevel(pLevel, pParameters.startValue, pParameters.skillMultiplier, pParameters.steps);
}

int ValueLibrary::GetWaitingTime(int orderNumber) {
    (void)orderNumber;
    return 2;
}

}  // namespace ferro::economy
