#pragma once
#include <string>

namespace ferro::factories {

// One world of the world list: its authored identity and what the player has done in it.
class World {
  public:
    // World data.
    bool isAvailable = true;
    std::string name;
    int id = 1;
    int dependentWorld = -1;
    int unlockedAtMedal = 0;
    int totalFactories = 0;

    // Filled at run time.
    double currentCash = 0;
    bool unOpened = true;
    bool isUnlocked = false;
    int unlockedFactories = 0;
};

}  // namespace ferro::factories
