#pragma once
#include <functional>
#include <map>
#include <string>

namespace ferro::factories {
class FactoryController;
}
namespace ferro::ui {
class Node;
class WorldUi;
}  // namespace ferro::ui

namespace ferro::sim {

// The bot's research: it opens the lab when a research waits to be collected, when one can be
// started that pays off, or when an advert can shorten the running one; inside it collects,
// starts, watches the advert, then closes the lab. A free research always pays off; a paid one
// when it is the best cash gain per diamond on offer and costs at most half the diamonds, so
// that some are left for whatever else wants them. It never finishes a research for diamonds.
class BotLab {
  public:
    // The lab is looked at no more often than this, unless a research waits to be collected.
    static constexpr double kVisitSeconds = 30;

    using Press = std::function<bool(ui::Node*, const std::string&)>;
    using Find = std::function<ui::Node*(const std::string&)>;

    // One decision: true when the bot pressed something in or for the lab (or the lab is open
    // and must be dealt with first).
    bool Decide(ui::WorldUi& pUi, double pClock, const Find& pFind, const Press& pPress,
                std::map<std::string, long>& pActions);

    // The research the bot would start now, or null.
    static factories::FactoryController* BestResearch(ui::WorldUi& pUi);

  private:
    bool Inside(ui::WorldUi& pUi, const Find& pFind, const Press& pPress,
                std::map<std::string, long>& pActions);

    double lastVisit_ = -kVisitSeconds;
    bool advertTried_ = false;
};

}  // namespace ferro::sim
