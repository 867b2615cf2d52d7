#pragma once
#include <functional>

#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "ui/PopUpSimple.h"

namespace ferro::ui {

// Where the shop's list starts when it opens.
enum class SHOPPOSITION { NONE = 0, BOOSTER = 1, COINS = 2 };

// "ShopPopUp" without its purchases: the list with its booster and diamond sections, the
// scrolling to a section, the booster offers kept in step with the diamonds while it is open,
// and the guide's one-time booster introduction with its diamond gift.
class PopUpShop : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "ShopPopUp";
    static constexpr float kGuideDelaySeconds = 0.5f;
    // The guide announces 50 diamonds, and 50 is what the player gets.
    static constexpr double kBoosterGiftDiamonds = 50;
    static constexpr float kGiftFlightSeconds = 1.25f;
    static constexpr const char* kGuideText1 = "Oh yeah, check out<br>these sweet <b>BOOSTERS</b>";
    static constexpr const char* kGuideText2 = "Here are 50<sprite=1><br>to try them out!";

    PopUpShop();
    ~PopUpShop() override;

    Node* content = nullptr;  // the scrolled list
    Node* boosterAnchor = nullptr;
    Node* coinsAnchor = nullptr;
    SHOPPOSITION position = SHOPPOSITION::NONE;

    // The booster introduction has run in this visit (its gift may still be in flight). The
    // player's record of it is world 1's tutorial record, set when the gift lands.
    bool boosterTutorialDone = false;
    bool BoosterIntroductionGiven() const;
    // The HUD's booster offers, rebuilt on every diamond change while the shop is open.
    std::function<void()> reinitBoosterOffers;

    void Init(SHOPPOSITION pPosition);
    void OnOutroAnimationEnded() override;
    void Outro() override;

  protected:
    void Build() override;

  private:
    void StartBoosterIntroduction();
    void Unsubscribe();

    platform::Event<>::Handle diamondsSubscription_ = 0;
    platform::Scheduler::Id guideDelay_ = 0;
};

}  // namespace ferro::ui
