#include "persistence/Records.h"

#include <cmath>
#include <cstdlib>

#include "core/App.h"
#include "core/ToolCollection.h"

namespace ferro::persistence {

namespace {

using Json = RecordJson::Json;
using OrderedJson = RecordJson::OrderedJson;

bool ParseAmount(const char* pName, const std::string& pText, std::string& pError) {
    double ignored = 0;
    if (core::ToolCollection::TryParseGeneralDouble(pText, ignored)) return true;
    pError = "member \"" + std::string(pName) + "\" is " + RecordJson::Quote(pText) + ", expected a number";
    return false;
}

bool ReadFlag(const Json& pObject, const char* pName, std::string& pValue, std::string& pError) {
    const std::string fallback = pValue;
    if (!RecordJson::ReadString(pObject, pName, pValue, pError)) return false;
    if (pValue.empty()) {
        pValue = fallback;
        return true;
    }
    bool ignored = false;
    if (RecordJson::TryParseFlag(pValue, ignored)) return true;
    pError = "member \"" + std::string(pName) + "\" is " + RecordJson::Quote(pValue) +
             ", expected \"True\" or \"False\"";
    return false;
}

// A present int member below pMin (or above pMax) is set to the nearest bound and noted.
void ClampInt(const Json& pObject, const char* pName, int& pValue, int pMin, int pMax,
              const std::string& pWhere, std::vector<ClampedValue>& pClamped) {
    if (!pObject.contains(pName) || (pValue >= pMin && pValue <= pMax)) return;
    const int used = pValue < pMin ? pMin : pMax;
    const std::string member = pWhere.empty() ? std::string(pName) : pWhere + "." + pName;
    pClamped.push_back({member, std::to_string(pValue), std::to_string(used)});
    pValue = used;
}

constexpr int kNoCeiling = 2147483647;

// One line per value a loaded record brought into range, so a damaged save can be traced.
void LogClamped(const char* pOperation, const std::vector<ClampedValue>& pClamped) {
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    for (const ClampedValue& c : pClamped)
        app->log().Warning(std::string(pOperation) + ": " + c.member + " was " + RecordJson::Quote(c.value) +
                           ", loaded as " + RecordJson::Quote(c.used));
}

}  // namespace

OrderedJson FactoryArea::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["factoryID"] = factoryID;
    j["unlocked"] = unlocked;
    j["productionLevel"] = productionLevel;
    j["stockLevel"] = stockLevel;
    j["stockContent"] = stockContent;
    j["orderContent"] = orderContent;
    j["sellCostLevel"] = sellCostLevel;
    j["managerID"] = managerID;
    j["megaUpgradeLevel"] = megaUpgradeLevel;
    return j;
}

bool FactoryArea::ReadJson(const Json& pObject, std::string& pError, const std::string& pWhere,
                           std::vector<ClampedValue>& pClamped) {
    const bool read = RecordJson::ReadInt(pObject, "factoryID", factoryID, pError) &&
                      RecordJson::ReadInt(pObject, "unlocked", unlocked, pError) &&
                      RecordJson::ReadInt(pObject, "productionLevel", productionLevel, pError) &&
                      RecordJson::ReadInt(pObject, "stockLevel", stockLevel, pError) &&
                      RecordJson::ReadInt(pObject, "stockContent", stockContent, pError) &&
                      RecordJson::ReadInt(pObject, "orderContent", orderContent, pError) &&
                      RecordJson::ReadInt(pObject, "sellCostLevel", sellCostLevel, pError) &&
                      RecordJson::ReadInt(pObject, "managerID", managerID, pError) &&
                      RecordJson::ReadInt(pObject, "megaUpgradeLevel", megaUpgradeLevel, pError);
    if (!read) return false;
    ClampInt(pObject, "unlocked", unlocked, kLocked, kUnlocked, pWhere, pClamped);
    ClampInt(pObject, "productionLevel", productionLevel, 1, kNoCeiling, pWhere, pClamped);
    ClampInt(pObject, "stockContent", stockContent, 0, kNoCeiling, pWhere, pClamped);
    ClampInt(pObject, "orderContent", orderContent, 0, kNoCeiling, pWhere, pClamped);
    ClampInt(pObject, "sellCostLevel", sellCostLevel, 1, kNoCeiling, pWhere, pClamped);
    ClampInt(pObject, "megaUpgradeLevel", megaUpgradeLevel, 0, kMaxMegaUpgradeLevel, pWhere, pClamped);
    return true;
}

OrderedJson SaveWorldClass::ToJson() const {
    OrderedJson areas = OrderedJson::array();
    for (const auto& area : allFactoryAreas) areas.push_back(area.ToJson());
    OrderedJson j = OrderedJson::object();
    j["allFactoryAreas"] = std::move(areas);
    j["cash"] = cash;
    j["prestige"] = prestige;
    j["order"] = order;
    j["medal"] = medal;
    j["currentWorker"] = currentWorker;
    return j;
}

std::string SaveWorldClass::ToText() const {
    return RecordJson::Write(ToJson());
}

bool SaveWorldClass::ReadJson(const Json& pObject, std::string& pError, std::vector<ClampedValue>& pClamped) {
    const Json* areas = nullptr;
    if (!RecordJson::ReadArray(pObject, "allFactoryAreas", areas, pError)) return false;
    std::vector<FactoryArea> read;
    if (areas != nullptr) {
        read.reserve(areas->size());
        for (std::size_t i = 0; i < areas->size(); ++i) {
            const Json& entry = (*areas)[i];
            const std::string where = "allFactoryAreas[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                pError = where + " is " + RecordJson::KindOf(entry) + ", expected an object";
                return false;
            }
            FactoryArea area;
            if (!area.ReadJson(entry, pError, where, pClamped)) {
                pError = where + ": " + pError;
                return false;
            }
            read.push_back(area);
        }
    }
    if (!RecordJson::ReadString(pObject, "cash", cash, pError) ||
        !RecordJson::ReadInt(pObject, "prestige", prestige, pError) ||
        !RecordJson::ReadInt(pObject, "order", order, pError) ||
        !RecordJson::ReadInt(pObject, "medal", medal, pError) ||
        !RecordJson::ReadInt(pObject, "currentWorker", currentWorker, pError))
        return false;
    double value = 0;
    if (!TryParseCash(cash, value)) {
        pError = "member \"cash\" is " + RecordJson::Quote(cash) + ", expected whole decimal digits";
        return false;
    }
    // Cash is never below 0, and digits past the double range would read as infinity.
    if (value < 0 || !std::isfinite(value)) {
        const std::string used = value < 0 ? "0" : core::ToolCollection::GetIntStringFromDouble(value);
        pClamped.push_back({"cash", cash, used});
        cash = used;
    }
    ClampInt(pObject, "medal", medal, 0, kNoCeiling, "", pClamped);
    allFactoryAreas = std::move(read);
    return true;
}

bool SaveWorldClass::ReadText(const std::string& pText, std::string& pError,
                              std::vector<ClampedValue>& pClamped) {
    Json object;
    if (!RecordJson::ParseObject(pText, object, pError)) return false;
    SaveWorldClass record;
    std::vector<ClampedValue> clamped;
    if (!record.ReadJson(object, pError, clamped)) return false;
    *this = std::move(record);
    pClamped.insert(pClamped.end(), clamped.begin(), clamped.end());
    return true;
}

bool SaveWorldClass::ReadText(const std::string& pText, std::string& pError) {
    std::vector<ClampedValue> clamped;
    if (!ReadText(pText, pError, clamped)) return false;
    LogClamped("LoadWorld", clamped);
    return true;
}

bool SaveWorldClass::TryParseCash(const std::string& pText, double& pCash) {
    std::size_t i = (!pText.empty() && pText[0] == '-') ? 1 : 0;
    if (i == pText.size()) return false;
    for (; i < pText.size(); ++i)
        if (pText[i] < '0' || pText[i] > '9') return false;
    // Digits only, so the reading does not depend on the number culture.
    pCash = std::strtod(pText.c_str(), nullptr);
    return true;
}

OrderedJson GeneralSaveClass::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["megaCoins"] = megaCoins;
    j["stars"] = stars;
    j["cWorld"] = cWorld;
    j["cLevel"] = cLevel;
    return j;
}

std::string GeneralSaveClass::ToText() const {
    return RecordJson::Write(ToJson());
}

bool GeneralSaveClass::ReadText(const std::string& pText, std::string& pError) {
    std::vector<ClampedValue> clamped;
    if (!ReadText(pText, pError, clamped)) return false;
    LogClamped("LoadGeneral", clamped);
    return true;
}

bool GeneralSaveClass::ReadText(const std::string& pText, std::string& pError,
                                std::vector<ClampedValue>& pClamped) {
    Json object;
    if (!RecordJson::ParseObject(pText, object, pError)) return false;
    GeneralSaveClass record;
    if (!RecordJson::ReadString(object, "megaCoins", record.megaCoins, pError) ||
        !RecordJson::ReadString(object, "stars", record.stars, pError) ||
        !RecordJson::ReadInt(object, "cWorld", record.cWorld, pError) ||
        !RecordJson::ReadInt(object, "cLevel", record.cLevel, pError))
        return false;
    if (record.megaCoins.empty()) record.megaCoins = "0";
    if (!ParseAmount("megaCoins", record.megaCoins, pError) || !ParseAmount("stars", record.stars, pError))
        return false;
    // Diamonds and stars are finite and never negative; "NaN" and "Infinity" read, but as nothing.
    std::vector<ClampedValue> clamped;
    for (auto member :
         {std::make_pair("megaCoins", &record.megaCoins), std::make_pair("stars", &record.stars)}) {
        double value = 0;
        core::ToolCollection::TryParseGeneralDouble(*member.second, value);
        if (std::isfinite(value) && value >= 0) continue;
        clamped.push_back({member.first, *member.second, "0"});
        *member.second = "0";
    }
    if (record.cWorld == 0) record.cWorld = 1;
    if (record.cLevel == 0) record.cLevel = 1;
    *this = std::move(record);
    pClamped.insert(pClamped.end(), clamped.begin(), clamped.end());
    return true;
}

double GeneralSaveClass::MegaCoinsValue() const {
    double value = 0;
    core::ToolCollection::TryParseGeneralDouble(megaCoins, value);
    return value;
}

double GeneralSaveClass::StarsValue() const {
    double value = 0;
    core::ToolCollection::TryParseGeneralDouble(stars, value);
    return value;
}

OrderedJson SettingsSaveClass::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["music"] = music;
    j["sound"] = sound;
    j["notifications"] = notifications;
    j["resourceMax"] = resourceMax;
    j["productionMax"] = productionMax;
    j["sellMax"] = sellMax;
    return j;
}

std::string SettingsSaveClass::ToText() const {
    return RecordJson::Write(ToJson());
}

bool SettingsSaveClass::ReadText(const std::string& pText, std::string& pError) {
    Json object;
    if (!RecordJson::ParseObject(pText, object, pError)) return false;
    SettingsSaveClass record;
    if (!ReadFlag(object, "music", record.music, pError) ||
        !ReadFlag(object, "sound", record.sound, pError) ||
        !ReadFlag(object, "notifications", record.notifications, pError) ||
        !ReadFlag(object, "resourceMax", record.resourceMax, pError) ||
        !ReadFlag(object, "productionMax", record.productionMax, pError) ||
        !ReadFlag(object, "sellMax", record.sellMax, pError))
        return false;
    *this = std::move(record);
    return true;
}

bool SettingsSaveClass::Flag(const std::string& pText) {
    bool value = false;
    RecordJson::TryParseFlag(pText, value);
    return value;
}

OrderedJson TutorialSaveClass::ToJson() const {
    OrderedJson steps = OrderedJson::array();
    for (const TutorialStepSave& step : tutorials) {
        OrderedJson j = OrderedJson::object();
        j["id"] = step.id;
        j["finished"] = step.finished;
        steps.push_back(std::move(j));
    }
    OrderedJson j = OrderedJson::object();
    j["tutorials"] = std::move(steps);
    j["labTutorial"] = labTutorial;
    j["skillTutorial"] = skillTutorial;
    j["boosterTutorial"] = boosterTutorial;
    return j;
}

std::string TutorialSaveClass::ToText() const {
    return RecordJson::Write(ToJson());
}

bool TutorialSaveClass::ReadText(const std::string& pText, std::string& pError) {
    Json object;
    if (!RecordJson::ParseObject(pText, object, pError)) return false;
    TutorialSaveClass record;
    const Json* steps = nullptr;
    if (!RecordJson::ReadArray(object, "tutorials", steps, pError)) return false;
    if (steps != nullptr) {
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const Json& entry = (*steps)[i];
            const std::string where = "tutorials[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                pError = where + " is " + RecordJson::KindOf(entry) + ", expected an object";
                return false;
            }
            TutorialStepSave step;
            if (!RecordJson::ReadInt(entry, "id", step.id, pError) ||
                !RecordJson::ReadBool(entry, "finished", step.finished, pError)) {
                pError = where + ": " + pError;
                return false;
            }
            record.tutorials.push_back(step);
        }
    }
    if (!RecordJson::ReadBool(object, "labTutorial", record.labTutorial, pError) ||
        !RecordJson::ReadBool(object, "skillTutorial", record.skillTutorial, pError) ||
        !RecordJson::ReadBool(object, "boosterTutorial", record.boosterTutorial, pError))
        return false;
    *this = std::move(record);
    return true;
}

}  // namespace ferro::persistence
