#pragma once
#include <cstdint>
#include <vector>

#include "ui/Node.h"
#include "ui/ShownTime.h"

namespace ferro::factories {
struct BoosterOfferInfo;
}
namespace ferro::progression {
class BoostManager;
class WorkerLibrary;
}  // namespace ferro::progression

namespace ferro::ui {

class Hud;
class PopUpShop;

// The boosters as the HUD and the shop show them: the time-left badges over the HUD's booster
// button while a booster runs, the shop's diamond offers (BoosterEntry) and the shop badge.
//
// Nodes: under "HUD" "BoostBadges" with BoostBadge_<type> (type 0 income, 1 speed, 2 reduce,
// 3 production) and its BoostBadge_<type>_Text; under "ShopBoosterOffers" one ShopBooster_<i>
// per offer with _Name, _Label, _Time and _BuyButton.
class BoosterViews {
  public:
    BoosterViews(Node& pHudLayer, Hud& pHud, PopUpShop& pShop, progression::BoostManager& pBoosts,
                 const std::vector<factories::BoosterOfferInfo>& pOffers);
    ~BoosterViews();
    BoosterViews(const BoosterViews&) = delete;
    BoosterViews& operator=(const BoosterViews&) = delete;

    // Badges every frame; the shop's offers whenever they are shown.
    void Frame();
    void InitOffers();
    bool AnyOfferAffordable() const;

    std::vector<Node*> badges;
    std::vector<Node*> badgeTexts;
    std::vector<Node*> buyButtons;
    std::vector<Node*> timeTexts;

  private:
    // What each badge's text was last written for.
    ShownTime shownTimes_[4];
    // What each badge's `visible` was last set to here.
    bool badgeShown_[4] = {};
    bool badgeKnown_[4] = {};
    // The boosters' count of updates when every badge was last read: no booster starts without
    // one, so until it moves a hidden badge stays hidden and only the shown ones are read.
    std::uint64_t readAtRaises_ = 0;
    bool readOnce_ = false;

    Hud& hud_;
    PopUpShop& shop_;
    progression::BoostManager& boosts_;
    const std::vector<factories::BoosterOfferInfo>& offers_;
};

}  // namespace ferro::ui
