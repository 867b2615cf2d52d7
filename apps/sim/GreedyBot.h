#pragma once
#include <map>
#include <string>
#include <vector>

#include "BotBoosts.h"
#include "BotLab.h"
#include "BotMissions.h"
#include "BotSkills.h"

namespace ferro::factories {
class FactoryController;
}  // namespace ferro::factories
namespace ferro::scene {
class WorldScene;
}  // namespace ferro::scene
namespace ferro::session {
class GameSession;
}
namespace ferro::ui {
class Node;
class WorldUi;
}  // namespace ferro::ui

namespace ferro::sim {

// A player who wants the next factory as soon as possible and spends on whatever gets there
// fastest. It reads the game's numbers to decide, but acts only by pressing visible, enabled
// buttons of the interface, found by name and hit-tested like a finger (dragging the map to a
// button that is off screen): overlay buttons, the unlock offers, the factories'
// level buttons and their panels, the harbour button and the stock popup, the idle panel, and
// the research lab (see BotLab), where alone it spends diamonds.
class GreedyBot {
  public:
    // Decisions are spread out like a quick player's taps, and keep the bot cheap per frame.
    static constexpr float kDecisionSeconds = 0.25f;
    // The stock counts as nearly full with this many free slots or fewer.
    static constexpr int kNearlyFullSlots = 2;
    // The intro needs about two seconds; a minute of frames means the world will never open.
    static constexpr int kIntroFrameLimit = 60 * 60;

    // Plays the intro of a started session until the world is open, accepting the consent
    // dialog; empty when the world opened, else what went wrong.
    static std::string OpenWorld(session::GameSession& pSession, float pFrameSeconds);

    explicit GreedyBot(session::GameSession& pSession);
    GreedyBot(const GreedyBot&) = delete;
    GreedyBot& operator=(const GreedyBot&) = delete;

    // Call once per frame after the session's frame.
    void Frame(float pFrameSeconds);

    // Skills and prestige.
    BotSkills& skills() { return skills_; }
    const BotSkills& skills() const { return skills_; }

    // How often the bot pressed each kind of button.
    std::map<std::string, long> actions;
    // Presses the bot needed that the interface did not offer or that did nothing, by node.
    std::map<std::string, long> refused;

  private:
    // The level panel the bot is working through: open it, choose single levels, buy, close.
    struct PanelVisit {
        bool active = false;
        bool production = false;
        factories::FactoryController* factory = nullptr;
        bool bought = false;
        double since = 0;
    };

    void Decide();
    bool HandleOverlays();
    bool HandleIdlePopUp();
    bool HandlePanel();
    bool HandleStock();
    bool HandleUnlock();
    bool HandleLevels();

    // The first visible, enabled, pressable node of that name under pFrom (the whole tree when
    // null); null when there is none.
    ui::Node* Find(const std::string& pName, ui::Node* pFrom = nullptr);
    // Presses that node as a finger would, dragging the map to it first when it is off screen; a
    // missing node or a refused press is noted with why.
    bool Press(ui::Node* pNode, const std::string& pName);
    bool Press(const std::string& pName) { return Press(Find(pName), pName); }

    // The cash per minute the bot expects from the unlocked factories, with one factory's level
    // raised by one on one track (null: as they stand): each factory's price over its production
    // time, slowed to what its suppliers leave for it, plus the advert sale of what no factory
    // takes.
    // Reads the table TabulateIncome made for this decision.
    double IncomeWith(const factories::FactoryController* pRaised, bool pProduction);
    // The prices and production times IncomeWith weighs, each worked out once per decision for
    // the level as it stands and one above, instead of once per candidate level.
    void TabulateIncome();

    struct IncomeTerms {
        double price[2] = {0, 0};  // sell price at the sell level, and one above
        double steps[2] = {0, 0};  // production time at the production level, and one above
    };
    std::vector<IncomeTerms> incomeTerms_;  // by factory config, in order
    std::vector<double> spare_;             // reused by IncomeWith
    std::vector<double> worth_;

    session::GameSession& session_;
    scene::WorldScene* scene_ = nullptr;
    ui::WorldUi* ui_ = nullptr;
    PanelVisit panel_;
    BotLab lab_;
    double sinceDecision_ = 0;
    double clock_ = 0;           // frame seconds since the bot started
    double stockBusyUntil_ = 0;  // a ship or sell action is still closing its popup
    double idleOpenSince_ = -1;
    double overlayWaitSince_ = -1;
    BotMissions missions_{session_};
    BotSkills skills_;
    BotBoosts boosts_;
};

}  // namespace ferro::sim
