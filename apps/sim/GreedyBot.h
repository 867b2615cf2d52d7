#pragma once
#include <map>
#include <memory>
#include <string>

namespace ferro::factories {
class FactoryController;
class WorldScene;
}  // namespace ferro::factories
namespace ferro::logistics {
class HarbourController;
class StockPopUpModel;
}  // namespace ferro::logistics

namespace ferro::sim {

// A player who wants the next factory as soon as possible and spends on whatever gets there
// fastest. It only presses what the screens offer: overlay buttons, the unlock offer, the level
// panels' buy buttons, the stock popup's ship and sell buttons, the order collect button and the
// idle panel's buttons. It never spends diamonds.
//
// It also stands in for the world's introduction, which is not part of the game yet: on a world
// that was never saved it receives the $100 welcome gift, and it sends for the first ship half a
// minute after the first container reaches the stock, as the harbour introduction would.
class GreedyBot {
  public:
    // Decisions are spread out like a quick player's taps, and keep the bot cheap per frame.
    static constexpr float kDecisionSeconds = 0.25f;
    static constexpr double kWelcomeGift = 100;
    static constexpr double kFirstShipMinutes = 0.5;
    // The stock counts as nearly full with this many free slots or fewer.
    static constexpr int kNearlyFullSlots = 2;

    explicit GreedyBot(factories::WorldScene& pScene);
    ~GreedyBot();
    GreedyBot(const GreedyBot&) = delete;
    GreedyBot& operator=(const GreedyBot&) = delete;

    // Call once per frame after the world's frame.
    void Frame(float pFrameSeconds);

    // How often the bot pressed each kind of button.
    std::map<std::string, long> actions;

  private:
    void Decide();
    bool HandleIdlePopUp();
    bool HandleOverlays();
    bool HandleOrder();
    bool HandleStock();
    bool HandleUnlock();
    bool HandleLevels();
    void Introduce();

    // The cash per minute the bot expects from the unlocked factories, with one factory's level
    // raised by one on one track (null: as they stand): each factory's price over its production
    // time, slowed to what its suppliers leave for it, plus the advert sale of what no factory
    // takes.
    double IncomeWith(const factories::FactoryController* pRaised, bool pProduction) const;

    factories::WorldScene& scene_;
    logistics::HarbourController* harbour_ = nullptr;
    std::unique_ptr<logistics::StockPopUpModel> stockPopUp_;
    double sinceDecision_ = 0;
    double clock_ = 0;           // frame seconds since the bot started
    double stockBusyUntil_ = 0;  // a ship or sell action is still closing its popup
    double idleOpenSince_ = -1;
    bool freshWorld_ = false;
    bool giftGiven_ = false;
    bool firstShipSent_ = false;
};

}  // namespace ferro::sim
