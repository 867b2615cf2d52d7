#pragma once
#include <string>
#include <string_view>

#include "goals/AchievementWorldView.h"

namespace ferro::factories {
class FactoryAreaManager;
}

namespace ferro::scene {

// The loaded world as the achievements read it: the factory area's list and the tutorial gates.
class AchievementWorld : public goals::AchievementWorldView {
  public:
    explicit AchievementWorld(factories::FactoryAreaManager& pArea) : area_(pArea) {}

    bool IsFactoryUnlocked(int pFactoryID) const override;
    int UnlockedFactoryCount(const factories::FactoryController* pUnlocking = nullptr) const override;
    int ProductionLevelAt(int pPosition) const override;
    int SellLevelAt(int pPosition) const override;
    std::string FactoryNameAt(int pPosition) const override;
    int ProductAt(int pPosition) const override;
    bool CheckTutorial(std::string_view pKey) const override;

  private:
    factories::FactoryAreaManager& area_;
};

}  // namespace ferro::scene
