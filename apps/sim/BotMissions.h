#pragma once
#include <functional>
#include <map>
#include <string>

namespace ferro::session {
class GameSession;
}
namespace ferro::ui {
class Node;
}

namespace ferro::sim {

// The bot's missions: when the medal button shows its alert it opens "MedalsPopUp", collects
// every completed mission by its button and closes the popup again; while a truck-tapping
// mission is among the first three it taps a truck on screen now and then.
class BotMissions {
  public:
    using Press = std::function<bool(ui::Node* pNode, const std::string& pName)>;
    // Decisions between two truck taps.
    static constexpr int kTapEvery = 8;

    explicit BotMissions(session::GameSession& pSession) : session_(pSession) {}

    // One decision; true when it pressed something or the popup is still in the way.
    bool Decide(const Press& pPress, std::map<std::string, long>& pActions);

  private:
    ui::Node* FindVisible(ui::Node& pFrom, const std::string& pPrefix, const std::string& pSuffix) const;
    // Whether a layout could put any truck button on screen; false proves the taps would find none.
    bool AnyTruckViewable(const ui::Node& pLayer) const;
    bool TapTruck(const Press& pPress, std::map<std::string, long>& pActions);

    session::GameSession& session_;
    int sinceTap_ = 0;
};

}  // namespace ferro::sim
