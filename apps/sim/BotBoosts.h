#pragma once
#include <functional>
#include <map>
#include <string>

namespace ferro::scene {
class WorldScene;
}
namespace ferro::ui {
class Node;
}

namespace ferro::sim {

// The bot's managers and boosters, by pressing what a player sees: a free manager at a working
// factory is assigned again by advert (it costs nothing and speeds or raises that factory), the
// speed booster is watched for whenever it is off, and the income booster is bought with
// diamonds when there are diamonds to spare for it and factories to earn it.
class BotBoosts {
  public:
    using Find = std::function<ui::Node*(const std::string&)>;
    using Press = std::function<bool(ui::Node*, const std::string&)>;

    BotBoosts(Find pFind, Press pPress) : find_(std::move(pFind)), press_(std::move(pPress)) {}

    // One decision; true when it pressed something (or waits for its popup).
    bool Decide(scene::WorldScene& pScene, double pClock, std::map<std::string, long>& pActions);

  private:
    bool PressNamed(const std::string& pName);

    Find find_;
    Press press_;
    // What the popup the bot opened is for: 0 none, 1 manager list, 2 boost popup, 3 shop.
    int open_ = 0;
    int managerID_ = 0;
    bool pressed_ = false;  // its button is pressed; the popup waits to close
    double openedAt_ = 0;
    double nextManagerTry_ = 0;
    double nextSpeedTry_ = 0;
    double holdUntil_ = 0;
};

}  // namespace ferro::sim
