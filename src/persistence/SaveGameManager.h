#pragma once
#include <string>

#include "core/GameManager.h"
#include "persistence/Records.h"

namespace ferro::persistence {

// Owns the three central records of the loaded world: the world record of this world, the
// general record shared by all worlds and the settings record. Moves their values between the
// store and the game state; a record that can not be read is logged, left in the store as it is,
// and changes nothing.
class SaveGameManager : public core::GameStateRecords {
  public:
    static constexpr const char* kTypeName = "SaveGameManager";

    // The world and level numbers come from the value library of the loaded world; the factory
    // area hands them over at start-up.
    explicit SaveGameManager(int pWorldNumber = 1, int pLevelNumber = 1)
        : worldNumber_(pWorldNumber), levelNumber_(pLevelNumber) {}

    void SetWorldNumber(int pWorldNumber) { worldNumber_ = pWorldNumber; }
    void SetLevelNumber(int pLevelNumber) { levelNumber_ = pLevelNumber; }
    int WorldNumber() const { return worldNumber_; }
    int LevelNumber() const { return levelNumber_; }
    // "W_" + world number.
    std::string WorldKey() const;

    // The last records read or written.
    SaveWorldClass saveWorld;
    GeneralSaveClass saveGeneral;
    SettingsSaveClass saveSettings;
    // The world's tutorial record. Until the tutorial engine owns it, it carries the one-off
    // introductions' flags, so that their gifts are given once.
    TutorialSaveClass saveTutorial;

    bool LoadSettings() override;
    void SaveSettings();

    // Diamonds and stars. `cWorld` and `cLevel` stay in `saveGeneral` for the scene choice.
    bool LoadGeneral() override;
    void SaveGeneral();

    // Cash, prestige, medal and order counter; the factory entries stay in `saveWorld` for the
    // factory area to apply.
    bool LoadWorld();
    bool LoadWorld(const std::string& pKey);
    void SaveWorld();
    void SaveWorld(const std::string& pKey);

    // Rebuilds `saveWorld` from the game state and the live factories. False, with `saveWorld`
    // untouched, when the scene has no game state.
    bool GetFactoryData();
    // The first saved entry of that factory, or null.
    const FactoryArea* GetSavedFactoryArea(int pFactoryID) const;
    static int GetUnlockFactoryCount(const SaveWorldClass& pRecord);

    // "Tut_W" + world number.
    std::string TutorialKey() const;
    // An absent record leaves every flag false; an unreadable one is logged and left alone.
    bool LoadTutorial();
    void SaveTutorial();

  private:
    int worldNumber_;
    int levelNumber_;
};

}  // namespace ferro::persistence
