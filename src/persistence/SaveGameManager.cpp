/*
 * Copies values between the text records of the key-value store and the live game state. A load
 * fetches a text by its key, parses it into a local record and takes the values over once the
 * parse has succeeded. A save goes the other way: the game state refreshes the member record,
 * whose text is then stored; a world save also gathers the live factories. The tutorial record is
 * the exception, as it passes between its member and the store without the game state. Without a
 * store, loads return false and saves write nothing.
 */
#include "persistence/SaveGameManager.h"

#include <algorithm>
#include <vector>

#include "core/App.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "persistence/LiveWorld.h"

namespace ferro::persistence {

namespace {

// The store belongs to the app and is asked for again in each call, so no pointer to it outlives
// the app here. Null means no app is running.
platform::KeyValueStore* Store() {
    core::App* app = core::App::Current();
    return app != nullptr ? &app->store() : nullptr;
}

void LogFailure(const char* pOperation, const std::string& pMessage) {
    if (core::App* app = core::App::Current())
        app->log().Error(std::string(pOperation) + " Exception: " + pMessage);
}

// One line per value the load replaced, naming the record's key, the member and both values.
void LogReplaced(const char* pOperation, const std::string& pKey,
                 const std::vector<ClampedValue>& pReplaced) {
    // Without an app the log lines are lost, but the replaced values still take effect in the
    // load.
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    for (const ClampedValue& c : pReplaced)
        app->log().Warning(std::string(pOperation) + ": " + pKey + " " + c.member + " was " +
                           RecordJson::Quote(c.value) + ", loaded as " + RecordJson::Quote(c.used));
}

// An amount of the game state as it may be saved: NaN as 0 and the infinities held at the
// largest double, in play as well, with one log line.
double HeldAmount(double& pAmount, const std::string& pKey, const char* pMember) {
    pAmount = RecordJson::HeldFinite(pAmount, pKey, pMember);
    return pAmount;
}

}  // namespace

// Built from the current number at each call, so after SetWorldNumber(3) the next load or save
// without a key uses "W_3".
std::string SaveGameManager::WorldKey() const {
    return "W_" + std::to_string(worldNumber_);
}

std::string SaveGameManager::TutorialKey() const {
    return "Tut_W" + std::to_string(worldNumber_);
}

bool SaveGameManager::LoadTutorial() {
    // Reset before anything can fail, so the flags of a previously loaded world do not carry over
    // when this world has no readable record.
    saveTutorial = TutorialSaveClass{};
    platform::KeyValueStore* store = Store();
    if (store == nullptr || !store->HasKey(TutorialKey())) return false;
    TutorialSaveClass record;
    std::string error;
    if (!record.ReadText(store->GetString(TutorialKey()), error)) {
        LogFailure("LoadTutorial", error);
        return false;
    }
    saveTutorial = std::move(record);
    return true;
}

void SaveGameManager::SaveTutorial() {
    // Writes saveTutorial as it stands. Nothing is collected from the game state, so callers must
    // set its flags first.
    if (platform::KeyValueStore* store = Store()) store->SetString(TutorialKey(), saveTutorial.ToText());
}

bool SaveGameManager::LoadSettings() {
    platform::KeyValueStore* store = Store();
    if (store == nullptr || !store->HasKey("Settings")) return false;
    // The game state is checked before the parse, so saveSettings does not change when there is
    // nothing to receive the flags.
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr) return false;
    SettingsSaveClass record;
    std::string error;
    if (!record.ReadText(store->GetString("Settings"), error)) {
        LogFailure("Settings", error);
        return false;
    }
    // Nothing below can fail: ReadText has accepted the flag texts, which is what Flag requires.
    // The record and the game state therefore change together.
    saveSettings = record;
    game->useMusic = SettingsSaveClass::Flag(record.music);
    game->useSound = SettingsSaveClass::Flag(record.sound);
    game->useNotifications = SettingsSaveClass::Flag(record.notifications);
    game->resourceMax = SettingsSaveClass::Flag(record.resourceMax);
    game->productionMax = SettingsSaveClass::Flag(record.productionMax);
    game->sellMax = SettingsSaveClass::Flag(record.sellMax);
    return true;
}

void SaveGameManager::SaveSettings() {
    platform::KeyValueStore* store = Store();
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (store == nullptr || game == nullptr) return;
    // The six texts are taken afresh from the game state, so a change made directly in
    // saveSettings is overwritten here.
    saveSettings.music = RecordJson::FlagText(game->useMusic);
    saveSettings.sound = RecordJson::FlagText(game->useSound);
    saveSettings.notifications = RecordJson::FlagText(game->useNotifications);
    saveSettings.resourceMax = RecordJson::FlagText(game->resourceMax);
    saveSettings.productionMax = RecordJson::FlagText(game->productionMax);
    saveSettings.sellMax = RecordJson::FlagText(game->sellMax);
    store->SetString("Settings", saveSettings.ToText());
}

bool SaveGameManager::LoadGeneral() {
    platform::KeyValueStore* store = Store();
    if (store == nullptr || !store->HasKey("General")) return false;
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr) return false;
    GeneralSaveClass record;
    std::string error;
    std::vector<ClampedValue> replaced;
    if (!record.ReadText(store->GetString("General"), error, replaced)) {
        LogFailure("LoadGeneral", error);
        return false;
    }
    // Replaced values do not fail the load; they are reported once the whole record has been read.
    LogReplaced("LoadGeneral", "General", replaced);
    // cWorld and cLevel are kept in the record and not copied to worldNumber_ and levelNumber_, so
    // this load does not change which world key is used.
    saveGeneral = record;
    game->currentMegaCash = record.MegaCoinsValue();
    game->currentStars = record.StarsValue();
    return true;
}

void SaveGameManager::SaveGeneral() {
    platform::KeyValueStore* store = Store();
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (store == nullptr || game == nullptr) return;
    // Amounts are always written with "." as the decimal separator, whatever the device's
    // number culture, so a save reads back the same everywhere.
    saveGeneral.megaCoins = core::ToolCollection::DoubleToGeneralString(
        HeldAmount(game->currentMegaCash, "General", "megaCoins"));
    saveGeneral.stars =
        core::ToolCollection::DoubleToGeneralString(HeldAmount(game->currentStars, "General", "stars"));
    // This manager's own numbers replace the loaded ones, so they must be right before the general
    // record is saved.
    saveGeneral.cLevel = levelNumber_;
    saveGeneral.cWorld = worldNumber_;
    store->SetString("General", saveGeneral.ToText());
}

bool SaveGameManager::LoadWorld() {
    return LoadWorld(WorldKey());
}

// The key may belong to another world. Its values still go into the current game state and
// saveWorld, while worldNumber_ stays as it is.
bool SaveGameManager::LoadWorld(const std::string& pKey) {
    platform::KeyValueStore* store = Store();
    if (store == nullptr || !store->HasKey(pKey)) return false;
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr) return false;
    SaveWorldClass record;
    std::string error;
    std::vector<ClampedValue> replaced;
    if (!record.ReadText(store->GetString(pKey), error, replaced)) {
        LogFailure("LoadWorld", error);
        return false;
    }
    LogReplaced("LoadWorld", pKey, replaced);
    double cash = 0;
    // The result can be ignored because ReadText has already checked the cash text and brought it
    // into range.
    SaveWorldClass::TryParseCash(record.cash, cash);
    game->currentCash = cash;
    game->currentPrestige = record.prestige;
    game->currentMedal = record.medal;
    // Only the game state gets the corrected count: a saved order of -2 sets orderNumber to 0,
    // while saveWorld.order stays -2 until the record is rebuilt.
    game->orderNumber = std::max(0, record.order);
    // Moved last, since the lines above still read from the record.
    saveWorld = std::move(record);
    return true;
}

void SaveGameManager::SaveWorld() {
    SaveWorld(WorldKey());
}

void SaveGameManager::SaveWorld(const std::string& pKey) {
    platform::KeyValueStore* store = Store();
    // The rebuild comes before the write, so the text shows the present state. When it returns
    // false the stored record is left as it was.
    if (store == nullptr || !GetFactoryData()) return;
    store->SetString(pKey, saveWorld.ToText());
}

bool SaveGameManager::GetFactoryData() {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr) return false;
    // Starts from an empty record, so nothing of the previous saveWorld carries over. Without a
    // LiveWorld the factory list stays empty.
    SaveWorldClass record;
    // Whole cash (halves to even) in plain digits, with no separators of any number culture.
    record.cash =
        core::ToolCollection::GetIntStringFromDouble(HeldAmount(game->currentCash, WorldKey(), "cash"));
    record.order = game->orderNumber;
    record.prestige = game->currentPrestige;
    record.medal = game->currentMedal;
    if (const LiveWorld* live = core::Singleton<LiveWorld>::Find()) {
        const int count = live->GetFactoryCount();
        // A negative count cast to size_t would become a huge number and make reserve throw, so it
        // is held at 0. The loop then runs zero times as well.
        record.allFactoryAreas.reserve(static_cast<std::size_t>(std::max(0, count)));
        for (int i = 0; i < count; ++i) record.allFactoryAreas.push_back(live->GetFactoryRecord(i));
    }
    saveWorld = std::move(record);
    return true;
}

// The pointer leads into saveWorld and must not be kept across LoadWorld, SaveWorld or
// GetFactoryData, which replace the list.
const FactoryArea* SaveGameManager::GetSavedFactoryArea(int pFactoryID) const {
    for (const auto& area : saveWorld.allFactoryAreas)
        if (area.factoryID == pFactoryID) return &area;
    return nullptr;
}

// Counts in the record passed in, not in saveWorld. Entries with unlocked 1, 0 and 1 give 2; a
// value other than 1 does not count.
int SaveGameManager::GetUnlockFactoryCount(const SaveWorldClass& pRecord) {
    return static_cast<int>(std::count_if(pRecord.allFactoryAreas.begin(), pRecord.allFactoryAreas.end(),
                                          [](const FactoryArea& pArea) { return pArea.IsUnlocked(); }));
}

}  // namespace ferro::persistence
