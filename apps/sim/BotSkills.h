#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ferro::session {
class GameSession;
}

namespace ferro::sim {

// The greedy bot's long-term side: it spends stars in the skill centre on the cheapest skill
// it can level, and, once every factory is unlocked and the prestige price is a short while of
// income away, saves its cash for the prestige and makes it. Like the bot it only presses
// visible buttons by name: "SkillButton", "SkillNode_<id>", "SkillLevelUpButton",
// "SkillsCloseButton", "PrestigeButton", "PrestigeUpgradeButton", "ConfirmButton".
class BotSkills {
  public:
    // A prestige pays off when its price is at most this many minutes of the idle rate.
    static constexpr double kPaybackMinutes = 120;

    using PressByName = std::function<bool(const std::string&)>;
    BotSkills(session::GameSession& pSession, PressByName pPress);

    // Its own popups and confirmations, and starting a purchase when nothing else is open;
    // true when it pressed something (or waits for its popup).
    bool Decide(double pClock);
    // True while cash is kept for the prestige: the bot buys no levels then.
    bool SavingForPrestige() const;

    std::map<std::string, long> actions;
    // Game minutes of each prestige, in order.
    std::vector<double> prestigeMinutes;

  private:
    enum class STEP {
        NONE,
        SKILL_OPEN,
        SKILL_NODE,
        SKILL_BUY,
        SKILL_CLOSE,
        PRESTIGE_OPEN,
        PRESTIGE_BUY,
        CONFIRM
    };
    int CheapestSkill() const;
    bool AllUnlocked() const;

    session::GameSession& session_;
    PressByName press_;
    STEP step_ = STEP::NONE;
    int skill_ = 0;
    double stepSince_ = 0;
    double nextSkillCheck_ = 0;
};

}  // namespace ferro::sim
