#pragma once
#include <string>
#include <vector>

#include "persistence/RecordJson.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

// The three central saved records. Each knows its own layout: `ToText` writes the members in
// field order, `ReadText` accepts them in any order, leaves absent members at the defaults below
// and also checks the value texts inside string members, so that a record that reads here can be
// applied to the game state without a second failure.

// A value of a read record that lay outside what the game accepts, and the value read instead:
// member "cash", "allFactoryAreas[2].productionLevel".
using ClampedValue = platform::JsonReader::Replaced;

// One factory of a world record.
struct FactoryArea {
    int factoryID = 0;
    int unlocked = 0;  // 1 for an unlocked factory, else 0
    int productionLevel = 0;
    int stockLevel = 0;    // always written as 0
    int stockContent = 0;  // containers of the factory's product in the harbour stock
    int orderContent = 0;  // containers of it on the container ship
    int sellCostLevel = 0;
    int managerID = 0;
    int megaUpgradeLevel = 0;

    // Research has four steps.
    static constexpr int kMaxMegaUpgradeLevel = 4;
    // The two values of `unlocked`.
    static constexpr int kLocked = 0;
    static constexpr int kUnlocked = 1;

    bool IsUnlocked() const { return unlocked == kUnlocked; }

    RecordJson::OrderedJson ToJson() const;
    // Levels below 1, research outside 0..4 and negative counts are brought into range and noted
    // (under pWhere + "." + member); absent members stay at 0. Errors name pPath, the entry's
    // JSON path. The levels' ceilings come from the world's curves, which the record does not know.
    bool ReadJson(platform::JsonReader& pRead, const RecordJson::Json& pObject, const std::string& pPath,
                  const std::string& pWhere, std::vector<ClampedValue>& pClamped);
};

// The world record, one per world under "W_" + world number.
struct SaveWorldClass {
    std::vector<FactoryArea> allFactoryAreas;
    // Whole cash as plain decimal digits. An absent member reads as no cash at all.
    std::string cash = "0";
    int prestige = 0;
    int order = 0;
    int medal = 0;
    int currentWorker = 0;  // always written as 0, never read

    RecordJson::OrderedJson ToJson() const;
    std::string ToText() const;
    // Negative or overflowing cash and a negative medal count are brought into range and noted in
    // pClamped; a negative order count is the game state's to correct.
    bool ReadJson(const RecordJson::Json& pObject, std::string& pError, std::vector<ClampedValue>& pClamped);
    bool ReadText(const std::string& pText, std::string& pError, std::vector<ClampedValue>& pClamped);
    // The same, with one log line for every value brought into range.
    bool ReadText(const std::string& pText, std::string& pError);

    // `cash` as a number: an optional minus sign and decimal digits, nothing else.
    static bool TryParseCash(const std::string& pText, double& pCash);
};

// The general record shared by all worlds, under "General".
struct GeneralSaveClass {
    // Diamonds and stars as general number texts; an absent member reads as "0". An empty
    // `megaCoins` also reads as "0", an empty `stars` does not.
    std::string megaCoins = "0";
    std::string stars = "0";
    // World and level loaded when the record was written; 0 reads as 1.
    int cWorld = 0;
    int cLevel = 0;

    RecordJson::OrderedJson ToJson() const;
    std::string ToText() const;
    // Amounts that are no finite number or negative read as "0" and are noted in pClamped.
    bool ReadText(const std::string& pText, std::string& pError, std::vector<ClampedValue>& pClamped);
    // The same, with one log line for every value brought into range.
    bool ReadText(const std::string& pText, std::string& pError);
    // The two amounts; only call after a successful `ReadText` or with texts of our own.
    double MegaCoinsValue() const;
    double StarsValue() const;
};

// The settings record under "Settings": six flag texts. Absent or empty members read as these
// defaults.
struct SettingsSaveClass {
    std::string music = "True";
    std::string sound = "True";
    std::string notifications = "True";
    std::string resourceMax = "False";
    std::string productionMax = "False";
    std::string sellMax = "False";

    RecordJson::OrderedJson ToJson() const;
    std::string ToText() const;
    bool ReadText(const std::string& pText, std::string& pError);
    // The flag a member's text stands for; only call after a successful `ReadText` or with texts
    // of our own.
    static bool Flag(const std::string& pText);
};

// One step of a world's tutorial in its record.
struct TutorialStepSave {
    int id = 0;
    bool finished = false;
};

// The tutorial record, one per world under "Tut_W" + world number: each step's progress and the
// one-off introductions already shown. The steps are kept as read, so that a writer that only
// knows the flags hands them back unchanged.
struct TutorialSaveClass {
    std::vector<TutorialStepSave> tutorials;
    bool labTutorial = false;
    bool skillTutorial = false;
    bool boosterTutorial = false;

    RecordJson::OrderedJson ToJson() const;
    std::string ToText() const;
    bool ReadText(const std::string& pText, std::string& pError);
};

}  // namespace ferro::persistence
