#pragma once
#include <string>
#include <string_view>

namespace ferro::factories {
class FactoryController;
}

namespace ferro::goals {

// What the achievements read of the loaded world, which lives in the layers above them; the world
// scene answers. Positions are indices into the world's factory list.
class AchievementWorldView {
  public:
    virtual ~AchievementWorldView() = default;
    virtual bool IsFactoryUnlocked(int pFactoryID) const = 0;
    // UNLOCKED factories, the harbour not counted. A factory being unlocked right now (its
    // celebration still playing) counts as unlocked when it is given.
    virtual int UnlockedFactoryCount(const factories::FactoryController* pUnlocking = nullptr) const = 0;
    virtual int ProductionLevelAt(int pPosition) const = 0;
    virtual int SellLevelAt(int pPosition) const = 0;
    virtual std::string FactoryNameAt(int pPosition) const = 0;
    // The product made at that position (its picture is the product's), 0 when none.
    virtual int ProductAt(int pPosition) const = 0;
    virtual bool CheckTutorial(std::string_view pKey) const = 0;
};

}  // namespace ferro::goals
