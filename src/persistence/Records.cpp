/*
 * Turns the world, general, settings and tutorial records into JSON text and back, bringing some
 * out-of-range values into range on the way in. Each ReadText parses the text, fills a fresh
 * record, and moves it over the object as a last step, so a failed read leaves the object as it
 * was. For the world and general records, changed values are gathered in a list: the ReadText that
 * takes a list hands it to the caller, the one without it logs each entry.
 */
#include "persistence/Records.h"

#include <cmath>
#include <cstdlib>

#include "core/App.h"
#include "core/ToolCollection.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

namespace {

using Json = RecordJson::Json;
using OrderedJson = RecordJson::OrderedJson;
using Reader = platform::JsonReader;

// Checks only that the text is an amount; the value and the held flag are dropped here. An amount
// too large for a double may therefore pass, and GeneralSaveClass::ReadText brings it into range
// afterwards.
bool ParseAmount(Reader& pRead, const char* pName, const std::string& pText) {
    double ignored = 0;
    bool held = false;
    if (core::ToolCollection::TryParseGeneralAmount(pText, ignored, held)) return true;
    return pRead.Expected(Reader::Join("", pName), "a number", Json(pText));
}

bool ReadFlag(Reader& pRead, const Json& pObject, const char* pName, std::string& pValue) {
    // The default has to be copied before the read overwrites pValue, since an empty text falls
    // back to it. A readable flag keeps its stored spelling, so "true" is not rewritten as "True".
    const std::string fallback = pValue;
    if (!pRead.RecordText(pObject, "", pName, pValue)) return false;
    if (pValue.empty()) {
        pValue = fallback;
        return true;
    }
    bool ignored = false;
    if (RecordJson::TryParseFlag(pValue, ignored)) return true;
    return pRead.Expected(Reader::Join("", pName), "\"True\" or \"False\"", Json(pValue));
}

// A present int member below pMin (or above pMax) is set to the nearest bound and noted.
void ClampInt(const Json& pObject, const char* pName, int& pValue, int pMin, int pMax,
              const std::string& pWhere, std::vector<ClampedValue>& pClamped) {
    // An absent member is left alone, whatever its default, because no stored value was changed.
    if (!pObject.contains(pName) || (pValue >= pMin && pValue <= pMax)) return;
    // A value the reader already replaced by its default has been noted once.
    const Json& stored = pObject[pName];
    // The comparison is made in double because the stored number may not fit an int, while a
    // 32-bit int is exact in a double. When the two differ, pValue is not what was stored and must
    // not be noted again.
    if (!stored.is_number() || stored.get<double>() != static_cast<double>(pValue)) return;
    // A medal count of -5 with the bounds 0 and kNoCeiling becomes 0 and is noted as "medal",
    // "-5", "0".
    const int used = pValue < pMin ? pMin : pMax;
    const std::string member = pWhere.empty() ? std::string(pName) : pWhere + "." + pName;
    pClamped.push_back({member, std::to_string(pValue), std::to_string(used)});
    pValue = used;
}

// The largest 32-bit int, so with this as pMax only the lower bound can take effect.
constexpr int kNoCeiling = 2147483647;

// One line per value a loaded record brought into range, so a damaged save can be traced.
void LogClamped(const char* pOperation, const std::vector<ClampedValue>& pClamped) {
    core::App* app = core::App::Current();
    // Without a running App the lines are dropped; the values themselves are already in range by
    // now.
    if (app == nullptr) return;
    for (const ClampedValue& c : pClamped)
        app->log().Warning(std::string(pOperation) + ": " + c.member + " was " + RecordJson::Quote(c.value) +
                           ", loaded as " + RecordJson::Quote(c.used));
}

}  // namespace

OrderedJson FactoryArea::ToJson() const {
    // An ordered object keeps its members as they are inserted, so the order of these assignments
    // is the order in the stored text.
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

// Fills the members in place, so after a failure some are new and some old; the caller reads into
// a local area and discards it. pPath locates the entry for the reader's errors, while pWhere
// ("allFactoryAreas[2]") names it in the clamp notes.
bool FactoryArea::ReadJson(platform::JsonReader& pRead, const Json& pObject, const std::string& pPath,
                           const std::string& pWhere, std::vector<ClampedValue>& pClamped) {
    // The chain stops at the first member that cannot be read, and that is the one the error
    // names.
    const bool read = pRead.RecordInt(pObject, pPath, "factoryID", factoryID) &&
                      pRead.RecordInt(pObject, pPath, "unlocked", unlocked) &&
                      pRead.RecordInt(pObject, pPath, "productionLevel", productionLevel) &&
                      pRead.RecordInt(pObject, pPath, "stockLevel", stockLevel) &&
                      pRead.RecordInt(pObject, pPath, "stockContent", stockContent) &&
                      pRead.RecordInt(pObject, pPath, "orderContent", orderContent) &&
                      pRead.RecordInt(pObject, pPath, "sellCostLevel", sellCostLevel) &&
                      pRead.RecordInt(pObject, pPath, "managerID", managerID) &&
                      pRead.RecordInt(pObject, pPath, "megaUpgradeLevel", megaUpgradeLevel);
    if (!read) return false;
    // No level is below 1: an entry without one reads as level 1, so that what is written from it
    // reads back unchanged.
    for (auto level : {std::make_pair("productionLevel", &productionLevel),
                       std::make_pair("sellCostLevel", &sellCostLevel)})
        if (!pObject.contains(level.first)) *level.second = 1;
    // From here on the entry can no longer fail: a value outside its bounds is corrected and
    // noted. The clamps come after the reads because ClampInt compares the value read with the
    // stored one.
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
    // Cash is kept as text, so long digit strings go out whole instead of being rounded to what a
    // double can hold.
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

// Only the areas are held back until the end; cash and the counters are written straight into this
// object. A failure can leave it half filled, which is why ReadText calls this on a temporary
// record.
bool SaveWorldClass::ReadJson(const Json& pObject, std::string& pError, std::vector<ClampedValue>& pClamped) {
    Reader read("", pError);
    // Must come before the first member is read, so that values the reader replaces land in the
    // same list as the clamps below.
    read.CollectReplaced(&pClamped);
    const Json* areas = nullptr;
    if (!read.RecordList(pObject, "", "allFactoryAreas", areas)) return false;
    std::vector<FactoryArea> entries;
    // A null list gives a world without areas and is not an error.
    if (areas != nullptr) {
        entries.reserve(areas->size());
        for (std::size_t i = 0; i < areas->size(); ++i) {
            const Json& entry = (*areas)[i];
            const std::string path = Reader::Join("/allFactoryAreas", i);
            const std::string where = "allFactoryAreas[" + std::to_string(i) + "]";
            FactoryArea area;
            if (!read.Object(entry, path) || !area.ReadJson(read, entry, path, where, pClamped)) return false;
            // Entries keep their stored order, and a repeated factoryID is not merged or refused
            // here.
            entries.push_back(area);
        }
    }
    if (!read.RecordText(pObject, "", "cash", cash) || !read.RecordInt(pObject, "", "prestige", prestige) ||
        !read.RecordInt(pObject, "", "order", order) || !read.RecordInt(pObject, "", "medal", medal) ||
        !read.RecordInt(pObject, "", "currentWorker", currentWorker))
        return false;
    double value = 0;
    // An empty cash text fails the whole record at this point, unlike an empty megaCoins, which
    // becomes "0".
    if (!TryParseCash(cash, value)) return read.Expected("/cash", "whole decimal digits", Json(cash));
    // Cash is never below 0, and digits past the double range would read as infinity.
    if (value < 0 || !std::isfinite(value)) {
        // "-50" becomes "0", and so does a negative number past the double range, because the sign
        // is tested first. Only a positive overflow reaches GetIntStringFromDouble.
        const std::string used = value < 0 ? "0" : core::ToolCollection::GetIntStringFromDouble(value);
        // The note is taken before cash is overwritten, as it needs the old text.
        pClamped.push_back({"cash", cash, used});
        cash = used;
    }
    ClampInt(pObject, "prestige", prestige, 0, kNoCeiling, "", pClamped);
    ClampInt(pObject, "medal", medal, 0, kNoCeiling, "", pClamped);
    allFactoryAreas = std::move(entries);
    return true;
}

bool SaveWorldClass::ReadText(const std::string& pText, std::string& pError,
                              std::vector<ClampedValue>& pClamped) {
    Json object;
    if (!Reader("", pError).ParseObject(pText, object)) return false;
    SaveWorldClass record;
    // A separate list keeps the caller's untouched when the read fails; its entries are appended
    // only once the record is accepted.
    std::vector<ClampedValue> clamped;
    if (!record.ReadJson(object, pError, clamped)) return false;
    *this = std::move(record);
    pClamped.insert(pClamped.end(), clamped.begin(), clamped.end());
    return true;
}

bool SaveWorldClass::ReadText(const std::string& pText, std::string& pError) {
    std::vector<ClampedValue> clamped;
    if (!ReadText(pText, pError, clamped)) return false;
    // Logged only after success: a record that is refused has loaded nothing, so there are no
    // changed values to tell of.
    LogClamped("LoadWorld", clamped);
    return true;
}

// Accepts an optional minus and then digits alone, so "+5", "1.5" and "1e3" are refused. pCash is
// set only on success and is infinite when the digits run past the double range, which the caller
// must handle.
bool SaveWorldClass::TryParseCash(const std::string& pText, double& pCash) {
    std::size_t i = (!pText.empty() && pText[0] == '-') ? 1 : 0;
    // One test covers two cases: an empty text (0 equals 0) and a lone "-" (1 equals 1).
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
    Reader read("", pError);
    Json object;
    if (!read.ParseObject(pText, object)) return false;
    std::vector<ClampedValue> clamped;
    // The reader reports its replacements into the local list, so these too reach the caller only
    // if the whole record loads.
    read.CollectReplaced(&clamped);
    GeneralSaveClass record;
    if (!read.RecordText(object, "", "megaCoins", record.megaCoins) ||
        !read.RecordText(object, "", "stars", record.stars) ||
        !read.RecordInt(object, "", "cWorld", record.cWorld) ||
        !read.RecordInt(object, "", "cLevel", record.cLevel))
        return false;
    if (record.megaCoins.empty()) record.megaCoins = "0";
    // Both texts must prove readable before the loop below, which does not look at the parse
    // result again.
    if (!ParseAmount(read, "megaCoins", record.megaCoins) || !ParseAmount(read, "stars", record.stars))
        return false;
    // Diamonds and stars are finite and never negative; "NaN" and "Infinity" read, but as nothing.
    // A text past the double range (written before amounts were held below it) is the most there
    // can be.
    for (auto member :
         {std::make_pair("megaCoins", &record.megaCoins), std::make_pair("stars", &record.stars)}) {
        double value = 0;
        bool held = false;
        core::ToolCollection::TryParseGeneralAmount(*member.second, value, held);
        // Ordinary amounts keep their exact text. "-3" and "NaN" fall through and become "0",
        // while a positive amount that had to be held is rewritten as the text of its held value.
        if (std::isfinite(value) && value >= 0 && !held) continue;
        const std::string used =
            held && value > 0 ? core::ToolCollection::DoubleToGeneralString(value) : std::string("0");
        clamped.push_back({member.first, *member.second, used});
        *member.second = used;
    }
    // World and level count from 1, so a 0 is raised without a note and CheckRecord does not
    // report it.
    if (record.cWorld == 0) record.cWorld = 1;
    if (record.cLevel == 0) record.cLevel = 1;
    *this = std::move(record);
    pClamped.insert(pClamped.end(), clamped.begin(), clamped.end());
    return true;
}

// The text is parsed anew on each call and the member stays as it is, so reading the value never
// alters what is saved.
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
    Reader read("", pError);
    Json object;
    if (!read.ParseObject(pText, object)) return false;
    SettingsSaveClass record;
    // One unreadable flag, such as "yes" for the sound, refuses the whole record and the former
    // settings stay in place. There is no list of changes because a flag is never corrected.
    if (!ReadFlag(read, object, "music", record.music) || !ReadFlag(read, object, "sound", record.sound) ||
        !ReadFlag(read, object, "notifications", record.notifications) ||
        !ReadFlag(read, object, "resourceMax", record.resourceMax) ||
        !ReadFlag(read, object, "productionMax", record.productionMax) ||
        !ReadFlag(read, object, "sellMax", record.sellMax))
        return false;
    *this = std::move(record);
    return true;
}

bool SettingsSaveClass::Flag(const std::string& pText) {
    // A text that is neither flag leaves this at false, so an unreadable setting counts as off.
    bool value = false;
    RecordJson::TryParseFlag(pText, value);
    return value;
}

OrderedJson TutorialSaveClass::ToJson() const {
    OrderedJson steps = OrderedJson::array();
    // Steps are written in the order they are held, and ReadText appends them in the same order.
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
    Reader read("", pError);
    Json object;
    if (!read.ParseObject(pText, object)) return false;
    TutorialSaveClass record;
    const Json* steps = nullptr;
    if (!read.RecordList(object, "", "tutorials", steps)) return false;
    // A null list leaves the record without steps; the three separate flags are still read.
    if (steps != nullptr) {
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const Json& entry = (*steps)[i];
            const std::string path = Reader::Join("/tutorials", i);
            TutorialStepSave step;
            // A single bad step refuses the whole record. Steps already collected are lost with
            // the temporary one, so the tutorial never holds part of a list.
            if (!read.Object(entry, path) || !read.RecordInt(entry, path, "id", step.id) ||
                !read.Bool(entry, path, "finished", step.finished, false))
                return false;
            record.tutorials.push_back(step);
        }
    }
    if (!read.Bool(object, "", "labTutorial", record.labTutorial, false) ||
        !read.Bool(object, "", "skillTutorial", record.skillTutorial, false) ||
        !read.Bool(object, "", "boosterTutorial", record.boosterTutorial, false))
        return false;
    *this = std::move(record);
    return true;
}

}  // namespace ferro::persistence
