#pragma once
#include <cstdint>
#include <vector>

#include "ui/AdvertWatch.h"
#include "ui/PopUpSimple.h"

namespace ferro::progression {
class BoostManager;
}

namespace ferro::ui {

// "BoostPopUp": the speed booster for an advert. Tabs along the top, one window per tab; the
// first is the speed booster, the second lists the boosters running now.
//
// Nodes: BoostTab_<i>, BoostWindow_<i>; in window 0 BoostMaxTimeText, BoostOfferText,
// BoostTimeLeftText, BoostBar, BoostAdButton (BoostAdButtonText) and BoostAdButtonDisabled;
// in window 1 BoostRunning_<type> texts.
class PopUpBoost : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "BoostPopUp";
    static constexpr int kTabs = 2;

    explicit PopUpBoost(progression::BoostManager& pBoosts);

    void Init();
    void SelectTab(int pIndex);
    void WatchAdButton(int pIndex);
    // Every frame while open: time left, bar, advert availability.
    void Refresh();

    int selectedTab = 0;
    std::vector<Node*> allButtons;
    std::vector<Node*> windows;

    ~PopUpBoost() override;
    void OnOutroAnimationEnded() override;

  protected:
    void Build() override;

  private:
    // The advert buttons follow the availability event while the list is open; listening is also
    // what makes the advert manager ask the network.
    AdvertWatch adverts_;
    progression::BoostManager& boosts_;
    Node* maxTime_ = nullptr;
    Node* offer_ = nullptr;
    Node* timeLeft_ = nullptr;
    Node* bar_ = nullptr;
    Node* adButton_ = nullptr;
    Node* adButtonText_ = nullptr;
    Node* adButtonDisabled_ = nullptr;
    std::vector<Node*> running_;
};

}  // namespace ferro::ui
