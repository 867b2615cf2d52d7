#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BotBoosts.h"
#include "BotLab.h"
#include "BotMissions.h"
#include "BotSkills.h"

#include "factories/FactoryController.h"
namespace ferro::scene {
class WorldScene;
}  // namespace ferro::scene
namespace ferro::session {
class GameSession;
}
namespace ferro::ui {
class Node;
class PopUpOverlayBase;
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

    // The level panel's node and the names its buttons are pressed and reported by, written out
    // once per panel name.
    struct PanelNames {
        std::string panel;  // the popup's name they were written for
        std::string path;   // its panel node
        std::string close;
        std::string single;
        std::string buy;
    };
    PanelNames panelNames_[2];
    const PanelNames& NamesOf(const std::string& pPanel, bool pProduction);
    // "Factory_<id>_<part>" by factory ID, written once.
    enum class PlatePart { PRODUCTION, SELL, UNLOCK };
    std::vector<std::string> plateNames_[3];
    const std::string& PlateName(const factories::FactoryController& pFactory, PlatePart pPart);

    void Decide();
    bool HandleOverlays();
    // The overlays HandleOverlays answers, in its order, as found in the popup manager's list.
    struct KeptOverlays {
        const void* popups = nullptr;
        std::uint64_t generation = 0;
        const void* list = nullptr;
        std::size_t size = 0;
        std::array<const ui::PopUpOverlayBase*, 9> found{};
    };
    KeptOverlays overlays_;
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

    // The cash per minute the bot expects from the unlocked factories, with the level of the
    // factory config at pRaised raised by one on one track (kNoneRaised: as they stand): each
    // factory's price over its production time, slowed to what its suppliers leave for it, plus
    // the advert sale of what no factory takes.
    // Reads the table TabulateIncome made for this decision; a raised pass goes on from the sums
    // the standing pass (asked first) reached at the raised factory.
    static constexpr std::size_t kNoneRaised = static_cast<std::size_t>(-1);
    double IncomeWith(std::size_t pRaised, bool pProduction);
    // The prices and production times IncomeWith weighs, for the level as it stands and one
    // above, kept from decision to decision while nothing that goes into them changed. True when
    // the table reads differently from the last decision's (or there was none).
    bool TabulateIncome();
    // Whether the table was read before, and the sums it gave: the standing income and, once
    // asked for, each raise's (by config, production first).
    bool tableKnown_ = false;
    double standingIncome_ = 0;
    std::vector<double> raisedIncome_;
    std::vector<bool> raisedKnown_;

    struct IncomeTerms {
        double price[2] = {0, 0};  // sell price at the sell level, and one above
        double steps[2] = {0, 0};  // production time at the production level, and one above
        // The factory's part in the flow of boxes, as of this decision: counted at all (not the
        // harbour), an unlocked maker, its product and its inputs' products in inputs_.
        bool counted = false;
        bool maker = false;
        int output = -1;
        std::size_t inputsAt = 0;
        std::size_t inputsEnd = 0;
        // What the prices and times were worked out for.
        bool priced = false;
        int sellLevel = 0;
        int megaLevel = 0;
        std::uint32_t managerBits = 0;  // the manager's and the skill's sell factors, as bits
        std::uint32_t skillBits = 0;
        bool timed = false;
        int productionLevel = 0;
        std::uint32_t speedBits = 0;
        bool productionBoost = false;
    };
    std::vector<IncomeTerms> incomeTerms_;  // by factory config, in order
    std::vector<int> inputs_;
    const scene::WorldScene* incomeTermsScene_ = nullptr;
    std::uint64_t incomeTermsGeneration_ = 0;
    // The standing pass's sums on reaching each unlocked maker: its income and where its spare
    // and worth lists lie in marked_.
    struct Mark {
        double income = 0;
        std::size_t at = 0;
        std::size_t size = 0;
    };
    std::vector<Mark> marks_;
    // The level offer of a factory config's track, the last one asked for unless nothing that
    // would change it changed since. The cost factors of the factory's manager and of the track's
    // skill (as bits) and whether the cost booster runs are as they stand now.
    const factories::LevelOffer& LevelOfferOf(std::size_t pConfig,
                                              const factories::FactoryController& pFactory, bool pProduction,
                                              std::uint32_t pManagerBits, std::uint32_t pSkillBits,
                                              bool pReduced);
    struct KeptOffer {
        factories::LevelOffer offer;
        bool valid = false;
        int level = 0;
        int maximum = 0;
        bool sellMax = false;
        std::uint32_t managerBits = 0;  // the manager's and the skill's cost factors, as bits
        std::uint32_t skillBits = 0;
        bool reduced = false;
    };
    std::vector<std::array<KeptOffer, 2>> offers_;  // by factory config: production, sell price
    const scene::WorldScene* offersScene_ = nullptr;
    std::uint64_t offersGeneration_ = 0;
    std::vector<double> marked_;
    std::vector<double> spare_;  // reused by IncomeWith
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
