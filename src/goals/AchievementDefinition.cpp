/*
 * Reads the "achievements" list into definitions and converts achievement kinds to and from their
 * names through one table. ReadAchievements passes each entry to ReadOne, which leaves the reward
 * and value curves to ReadCurve. All of them share one JsonReader and return false at the first
 * problem, so the caller sees that error. References between achievements are checked after all
 * entries are read, because an entry may name a later one.
 */
#include "goals/AchievementDefinition.h"

#include <cstddef>

#include "platform/JsonReader.h"

namespace ferro::goals {

using nlohmann::json;
using platform::JsonReader;
using SIGN = JsonReader::SIGN;

namespace {

struct KindRow {
    ACHIEVEMENTKIND kind;
    const char* name;
};
// Each kind a file may use needs a row here: without one KindFromName refuses the name and
// KindName gives an empty text. The names are what the data files spell out, so changing one
// breaks files that use it. The row order is also the order in the error message.
constexpr KindRow kKinds[] = {
    {ACHIEVEMENTKIND::ACTIVATEBOOSTER, "ActivateBooster"},
    {ACHIEVEMENTKIND::ADWATCH, "AdWatch"},
    {ACHIEVEMENTKIND::BOOSTVEHICLE, "BoostVehicle"},
    {ACHIEVEMENTKIND::LIVEPLAY, "LivePlay"},
    {ACHIEVEMENTKIND::RESEARCH, "Research"},
    {ACHIEVEMENTKIND::SELLSTOCK, "SellStock"},
    {ACHIEVEMENTKIND::SKILL, "Skill"},
    {ACHIEVEMENTKIND::PRODUCTIONLEVEL, "ProductionLevel"},
    {ACHIEVEMENTKIND::SELLCOSTLEVEL, "SellCostLevel"},
    {ACHIEVEMENTKIND::UNLOCKFACTORY, "UnlockFactory"},
    {ACHIEVEMENTKIND::ORDER, "Order"},
};

// The curve and each of its members are optional, so both a missing curve and an empty object
// leave pOut at the values it came with.
bool ReadCurve(JsonReader& pRead, const json& pObject, const std::string& pPath, const char* pName,
               economy::ParameterInput& pOut) {
    const json* curve = pRead.Member(pObject, pPath, pName, false);
    if (curve == nullptr) return true;
    const std::string path = JsonReader::Join(pPath, pName);
    // Since nothing in the curve is required, a misspelled member would otherwise pass unnoticed
    // and its default would be used.
    if (!pRead.Object(*curve, path) ||
        !pRead.OnlyKnown(*curve, path, {"baseValueMC", "exponentMC", "addedValueMC", "roundMC"}))
        return false;
    return pRead.Int(*curve, path, "baseValueMC", pOut.baseValueMC, false, 0) &&
           pRead.Float(*curve, path, "exponentMC", pOut.exponentMC, false, SIGN::NONNEGATIVE) &&
           pRead.Int(*curve, path, "addedValueMC", pOut.addedValueMC, false) &&
           pRead.Int(*curve, path, "roundMC", pOut.roundMC, false, 1);
}

// The same members are accepted for every kind, and each is checked on its own. Whether an entry
// carries the members that suit its kind is not examined here.
bool ReadOne(JsonReader& pRead, const json& pValue, const std::string& pPath, int pFactoryCount,
             AchievementDefinition& pOut) {
    if (!pRead.Object(pValue, pPath) || !pRead.OnlyKnown(pValue, pPath,
                                                         {"name",
                                                          "kind",
                                                          "isPermanent",
                                                          "maxLevel",
                                                          "description",
                                                          "availableAtFactoryID",
                                                          "availableAfterAchievement",
                                                          "iconImage",
                                                          "taskImage",
                                                          "starRewardParameter",
                                                          "diamondRewardParameter",
                                                          "valueParameter",
                                                          "cashRewardMultiplier",
                                                          "targetCount",
                                                          "factoryID",
                                                          "targetLevel",
                                                          "factoryCount",
                                                          "goal",
                                                          "orderAmount",
                                                          "waitTime"}))
        return false;
    std::string kind;
    if (!pRead.Text(pValue, pPath, "name", pOut.name, true) || !pRead.Text(pValue, pPath, "kind", kind, true))
        return false;
    // The kind is read as text first so that an unknown name can be quoted in the error.
    if (!KindFromName(kind, pOut.kind)) {
        std::string known;
        // The list of choices is built from the table, so a new row shows up in the message by
        // itself. The test for an empty text puts the comma between names only: "ActivateBooster,
        // AdWatch, ...".
        for (const KindRow& row : kKinds) known += std::string(known.empty() ? "" : ", ") + row.name;
        return pRead.Fail(JsonReader::Join(pPath, "kind"),
                          "expected one of " + known + ", got \"" + kind + "\"");
    }
    // Factory ids count from 0, so with 12 factories the last id is 11, while factoryCount is an
    // amount and may reach 12. With no factories the last id is -1, which leaves -1 as the one
    // value for availableAtFactoryID and none for factoryID.
    const long long lastFactory = pFactoryCount - 1;
    // Apart from the description these members are optional and keep the defaults of
    // AchievementDefinition. The order of the chain decides which error is reported when several
    // members are wrong.
    if (!pRead.Bool(pValue, pPath, "isPermanent", pOut.isPermanent, false) ||
        !pRead.Int(pValue, pPath, "maxLevel", pOut.maxLevel, false, -1) ||
        !pRead.Text(pValue, pPath, "description", pOut.description, true) ||
        !pRead.Int(pValue, pPath, "availableAtFactoryID", pOut.availableAtFactoryID, false, -1,
                   lastFactory) ||
        !pRead.Text(pValue, pPath, "availableAfterAchievement", pOut.availableAfterAchievement, false,
                    false) ||
        !pRead.Text(pValue, pPath, "iconImage", pOut.iconImage, false, false) ||
        !pRead.Text(pValue, pPath, "taskImage", pOut.taskImage, false, false) ||
        !ReadCurve(pRead, pValue, pPath, "starRewardParameter", pOut.starRewardParameter) ||
        !ReadCurve(pRead, pValue, pPath, "diamondRewardParameter", pOut.diamondRewardParameter) ||
        !ReadCurve(pRead, pValue, pPath, "valueParameter", pOut.valueParameter) ||
        !pRead.Number(pValue, pPath, "cashRewardMultiplier", pOut.cashRewardMultiplier, false,
                      SIGN::NONNEGATIVE) ||
        !pRead.Int(pValue, pPath, "targetCount", pOut.targetCount, false, 1) ||
        !pRead.Int(pValue, pPath, "factoryID", pOut.factoryID, false, 0, lastFactory) ||
        !pRead.Int(pValue, pPath, "targetLevel", pOut.targetLevel, false, 1) ||
        !pRead.Int(pValue, pPath, "factoryCount", pOut.factoryCount, false, 1, pFactoryCount) ||
        !pRead.Number(pValue, pPath, "goal", pOut.goal, false, SIGN::POSITIVE) ||
        !pRead.Int(pValue, pPath, "orderAmount", pOut.orderAmount, false, 0) ||
        !pRead.Number(pValue, pPath, "waitTime", pOut.waitTime, false, SIGN::NONNEGATIVE))
        return false;
    // The range above starts at -1 and so lets 0 through, which has to be refused separately: -1,
    // 1 and 2 pass, 0 does not. The test also runs when the member is absent, so the default must
    // not be 0 either.
    if (pOut.maxLevel == 0)
        return pRead.Fail(JsonReader::Join(pPath, "maxLevel"), "expected -1 or a level from 1");
    return true;
}

}  // namespace

// The answer is never null and points to a string literal, so callers neither free it nor need to
// copy it.
const char* KindName(ACHIEVEMENTKIND pKind) {
    for (const KindRow& row : kKinds)
        if (row.kind == pKind) return row.name;
    return "";
}

// The match is exact, including upper and lower case: "adwatch" is not "AdWatch". pKind is left as
// it was when no row fits.
bool KindFromName(const std::string& pName, ACHIEVEMENTKIND& pKind) {
    for (const KindRow& row : kKinds) {
        if (pName != row.name) continue;
        pKind = row.kind;
        return true;
    }
    return false;
}

bool ReadAchievements(JsonReader& pRead, const json& pRoot, int pFactoryCount,
                      std::vector<AchievementDefinition>& pOut) {
    // Clearing first means that a file without achievements succeeds with an empty list instead of
    // keeping old entries. After a failure pOut holds the entries accepted before the bad one.
    pOut.clear();
    const json* list = pRead.Member(pRoot, "", "achievements", false);
    if (list == nullptr) return true;
    if (!pRead.Array(*list, "/achievements")) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = JsonReader::Join("/achievements", i);
        // A new definition for each entry keeps optional members from carrying over from the one
        // before.
        AchievementDefinition definition;
        if (!ReadOne(pRead, (*list)[i], path, pFactoryCount, definition)) return false;
        // Names serve as keys for availableAfterAchievement, so they must be unique. Only earlier
        // entries are compared, which puts the error on the later of the two.
        for (const AchievementDefinition& other : pOut)
            if (other.name == definition.name)
                return pRead.Fail(JsonReader::Join(path, "name"),
                                  "duplicate achievement \"" + definition.name + "\"");
        pOut.push_back(std::move(definition));
    }
    // Position i in pOut is also the position in the JSON array, since each entry was appended
    // once and in order; the error path depends on that.
    for (std::size_t i = 0; i < pOut.size(); ++i) {
        const std::string& after = pOut[i].availableAfterAchievement;
        // An empty name means that the achievement waits for no other.
        if (after.empty()) continue;
        bool found = false;
        // The address comparison leaves out the entry itself, so an achievement that names itself
        // is refused just like one that names an unknown achievement.
        for (const AchievementDefinition& other : pOut)
            found = found || (other.name == after && &other != &pOut[i]);
        if (!found)
            return pRead.Fail(
                JsonReader::Join(JsonReader::Join("/achievements", i), "availableAfterAchievement"),
                "no other achievement is called \"" + after + "\"");
    }
    return true;
}

}  // namespace ferro::goals
