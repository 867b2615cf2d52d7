/*
 * Tells whether a stored value would load unchanged, choosing the test by the key alone. Keys are
 * matched as a full name or as a fixed prefix with digits at the end, and a key that matches
 * nothing passes. The values are parsed into throwaway records, so nothing stored is altered. A
 * value fails when it cannot be read or, for the world and general records, when the read noted a
 * changed value. World levels are also held against limits supplied by the caller.
 */
#include "persistence/RecordCheck.h"

#include <charconv>

#include "persistence/MyLiveTimer.h"
#include "persistence/MyTimer.h"
#include "persistence/RecordJson.h"
#include "persistence/Records.h"
#include "persistence/WorkersSave.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

namespace {

bool StartsWith(const std::string& pText, const std::string& pPrefix) {
    return pText.size() >= pPrefix.size() && pText.compare(0, pPrefix.size(), pPrefix) == 0;
}

// At least one digit is required, so a bare prefix such as "W_" is not a world key. Only ASCII
// digits count, which turns away "W_-1" and "W_1a".
bool AllDigits(const std::string& pText, std::size_t pFrom) {
    if (pFrom >= pText.size()) return false;
    for (std::size_t i = pFrom; i < pText.size(); ++i)
        if (pText[i] < '0' || pText[i] > '9') return false;
    return true;
}

// A key made of a fixed prefix and a world number.
bool IsWorldKey(const std::string& pKey, const std::string& pPrefix) {
    return StartsWith(pKey, pPrefix) && AllDigits(pKey, pPrefix.size());
}

// "HarbourOrder_" + harbour name + "_W" + world number; the name is whatever the world calls it.
bool IsHarbourOrderKey(const std::string& pKey) {
    const std::string prefix = "HarbourOrder_";
    if (!StartsWith(pKey, prefix)) return false;
    // The last "_W" is taken because the name may hold one itself: in "HarbourOrder_North_West_W3"
    // the search lands on "_W3". It must lie past the 13 characters of the prefix, else
    // "HarbourOrder_W3" would match at 12 on the prefix's own underscore.
    const auto world = pKey.rfind("_W");
    return world != std::string::npos && world >= prefix.size() && AllDigits(pKey, world + 2);
}

bool IsBoosterKey(const std::string& pKey) {
    return pKey == "Boost_IncomeBoost" || pKey == "Boost_SpeedBoost" || pKey == "Boost_ReduceBoost" ||
           pKey == "Boost_ProduceBoost";
}

bool CheckWholeNumber(const std::string& pValue, std::string& pReason) {
    int value = 0;
    const char* end = pValue.data() + pValue.size();
    const auto result = std::from_chars(pValue.data(), end, value);
    // The end pointer matters as much as the error code: "12a" parses as 12 and stops at the "a".
    // A leading minus is accepted, a plus or a space is not, and a number past the int range fails
    // through `ec`.
    if (!pValue.empty() && result.ec == std::errc() && result.ptr == end) return true;
    pReason = "value " + RecordJson::Quote(pValue) + " is not a whole number";
    return false;
}

// Values the load would change, one after the other in one line.
bool Report(const std::vector<ClampedValue>& pClamped, std::string& pReason) {
    if (pClamped.empty()) return true;
    pReason = platform::JsonReader::DescribeReplaced(pClamped);
    return false;
}

// Levels above the world's curves: the game would run them past their last level.
void CheckLevelCeilings(const SaveWorldClass& pRecord, const std::vector<FactoryLevelLimit>& pLimits,
                        std::vector<ClampedValue>& pClamped) {
    // The record is only read here. An area without a matching limit is passed over, and the first
    // limit with its id decides. Level 120 in the first area under a ceiling of 100 is noted as
    // "allFactoryAreas[0].productionLevel", "120", "100".
    for (std::size_t i = 0; i < pRecord.allFactoryAreas.size(); ++i) {
        const FactoryArea& area = pRecord.allFactoryAreas[i];
        for (const FactoryLevelLimit& limit : pLimits) {
            if (limit.factoryID != area.factoryID) continue;
            const std::string where = "allFactoryAreas[" + std::to_string(i) + "].";
            if (area.productionLevel > limit.maxProductionLevel)
                pClamped.push_back({where + "productionLevel", std::to_string(area.productionLevel),
                                    std::to_string(limit.maxProductionLevel)});
            if (area.sellCostLevel > limit.maxSellCostLevel)
                pClamped.push_back({where + "sellCostLevel", std::to_string(area.sellCostLevel),
                                    std::to_string(limit.maxSellCostLevel)});
            break;
        }
    }
}

bool CheckWorld(const std::string& pKey, const std::string& pValue, std::string& pReason,
                const WorldLevelLimits& pLimits) {
    SaveWorldClass record;
    std::vector<ClampedValue> clamped;
    if (!record.ReadText(pValue, pReason, clamped)) return false;
    // CheckRecord has already matched "W_" and digits, so cutting two characters leaves just the
    // number. Changes noted by the read and by the ceilings share one list, and a single reason
    // names them all.
    int world = 0;
    const std::string digits = pKey.substr(2);
    std::from_chars(digits.data(), digits.data() + digits.size(), world);
    if (pLimits)
        if (const std::vector<FactoryLevelLimit>* limits = pLimits(world))
            CheckLevelCeilings(record, *limits, clamped);
    return Report(clamped, pReason);
}

// The skill record: {"skills": [{"id", "level"}, ...]} with levels from -1 (not unlocked) up.
bool CheckSkills(const std::string& pKey, const std::string& pValue, std::string& pReason) {
    std::string error;
    platform::JsonReader read(pKey, error);
    platform::JsonReader::Json record;
    const platform::JsonReader::Json* list = nullptr;
    bool ok = read.ParseObject(pValue, record) && read.RecordList(record, "", "skills", list);
    // `ok` is part of the loop condition, so the first entry that fails ends the loop and `error`
    // still describes it. A list pointer left null skips the loop.
    for (std::size_t i = 0; ok && list != nullptr && i < list->size(); ++i) {
        const std::string path = platform::JsonReader::Join("/skills", i);
        int id = 0, level = -1;
        ok = read.Object((*list)[i], path) && read.RecordInt((*list)[i], path, "id", id) &&
             read.RecordInt((*list)[i], path, "level", level);
        // A level of -2 in the second entry is reported as "skills[1].level". The text goes
        // straight into pReason because `error` holds only the reader's own messages.
        if (ok && level < -1) {
            pReason = "member \"skills[" + std::to_string(i) + "].level\" is " + std::to_string(level) +
                      ", out of range (loads as -1)";
            return false;
        }
    }
    if (!ok) pReason = error;
    return ok;
}

}  // namespace

bool CheckRecord(const std::string& pKey, const std::string& pValue, std::string& pReason,
                 const WorldLevelLimits& pLimits) {
    if (pKey == "Settings") return SettingsSaveClass().ReadText(pValue, pReason);
    if (pKey == "General") {
        std::vector<ClampedValue> clamped;
        // Report runs only after a successful read, so it cannot replace a parse error already in
        // pReason.
        return GeneralSaveClass().ReadText(pValue, pReason, clamped) && Report(clamped, pReason);
    }
    // The prefixes do not overlap ("Workers_W3" does not start with "W_"), so these tests may
    // stand in any order.
    if (IsWorldKey(pKey, "W_")) return CheckWorld(pKey, pValue, pReason, pLimits);
    if (IsWorldKey(pKey, "Tut_W")) return TutorialSaveClass().ReadText(pValue, pReason);
    if (pKey == "Session") return CheckWholeNumber(pValue, pReason);
    if (pKey == "Skills") return CheckSkills(pKey, pValue, pReason);
    if (pKey == "GDPR") {
        // A flag text, as the game reads it: "True" (any case) is consent, "False" asks again.
        bool ignored = false;
        if (RecordJson::TryParseFlag(pValue, ignored)) return true;
        pReason = "value " + RecordJson::Quote(pValue) + ", expected \"True\" or \"False\"";
        return false;
    }
    if (IsWorldKey(pKey, "IdleTimer_W") || IsWorldKey(pKey, "MegaUpgrade_W") || IsBoosterKey(pKey))
        return MyTimer::CheckRecord(pValue, pReason);
    if (IsHarbourOrderKey(pKey)) return MyLiveTimer::CheckRecord(pValue, pReason);
    if (IsWorldKey(pKey, "Workers_W")) return WorkersSave::CheckRecord(pValue, pReason);
    return true;
}

}  // namespace ferro::persistence
