#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace ferro::factories {
class FactoryController;
}
namespace ferro::persistence {
class MyTimer;
}

namespace ferro::progression {

// The research lab of the loaded world: one research at a time raises one factory's research
// level (its mega upgrade) by one step, up to 4. The research runs on a wall-clock timer under
// "MegaUpgrade_W" + world, whose counter holds the researched factory's id, so it keeps running
// while the game is closed; it exists from the start of a research until its collection.
class ResearchLab {
  public:
    static constexpr const char* kTypeName = "ResearchLab";
    static constexpr int kMaxLevel = 4;
    static constexpr const char* kStartReason = "MEGAUPGRADE";
    static constexpr const char* kSkipReason = "MEGAUPGRADESKIP";
    static constexpr const char* kAdvertReason = "MegaUpgrade";

    ResearchLab();
    ~ResearchLab();
    ResearchLab(const ResearchLab&) = delete;
    ResearchLab& operator=(const ResearchLab&) = delete;

    // Loads the world's research timer; at each world start, after the timer tick was emptied.
    void Init(int pWorldNumber);
    static std::string TimerKey(int pWorldNumber);

    // A research exists (started and not yet collected); it runs until its time is up and is
    // completed afterwards, waiting for collection.
    bool HasResearch() const;
    bool IsRunning() const;
    bool IsCompleted() const;
    int ResearchedFactoryID() const;
    factories::FactoryController* ResearchedFactory() const;
    // Minutes left while running, else 0.
    double GetResearchTimeLeft() const;
    // The bar's fill: 0 at the start, 1 when completed.
    double GetProgress() const;

    // The factories with a lab entry, in the lab's order: every configured factory from the
    // second-to-last down to the first (the last, the harbour, has none).
    std::vector<factories::FactoryController*> Entries() const;
    // An entry is shown once some unlocked factory makes its product.
    bool IsEntryShown(const factories::FactoryController& pFactory) const;
    static bool IsMaxed(const factories::FactoryController& pFactory);
    // Not maxed, and free or covered by the diamonds.
    bool CanStart(const factories::FactoryController& pFactory) const;

    // Spends the cost and starts the factory's next research; false (nothing changes) when the
    // factory is maxed or the diamonds fall short. A research in place is replaced.
    bool StartResearch(factories::FactoryController& pFactory);
    // The timer runs the given minutes from now for that factory.
    void SetMegaUpgrade(int pFactoryID, double pMinutes);

    // The diamonds that finish the running research at once.
    int GetSkipDiamonds() const;
    bool CanSkip() const;
    bool SkipResearch();
    // The advert finishes the research when this little is left, else halves what is left.
    bool AdvertFinishes() const;
    // Asks for the rewarded advert; false when no research runs. The reward shortens it.
    bool ReduceResearch();
    // The advert's reward.
    void ApplyAdvertReward();

    // Raises the researched factory by one level, removes the timer and saves both at once;
    // false when there is nothing completed to collect.
    bool Collect();

    // Every tick while the research runs.
    platform::Event<> OnResearchTick;
    // A research started, completed, was shortened or collected: badges and the lab redraw.
    platform::Event<> OnResearchChanged;

    // What the bot and the play report read: diamonds spent on research (starts and skips).
    double diamondsSpent = 0;

  private:
    void Completed();
    // Calls pVisit with every entry in the lab's order until it answers true; that entry, or null.
    template <typename Visit>
    factories::FactoryController* FindEntry(Visit pVisit) const;

    int worldNumber_ = 1;
    std::unique_ptr<persistence::MyTimer> timer_;
    // Held only by the lab: an advert's late answer finds it expired once the lab is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ferro::progression
