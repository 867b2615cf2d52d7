/*
 * Builds the booster badges on the HUD and the offer rows in the shop, then keeps both in step
 * with the boost manager. The constructor creates the nodes and installs the hooks through which
 * the shop and the HUD call back into this object; the destructor takes them out again. Frame
 * looks after the badges alone, while InitOffers refreshes the rows. Badges are indexed by booster
 * type, rows by their position in the offer list.
 */
#include "ui/BoosterViews.h"

#include <algorithm>
#include <string>

#include "core/Bonuses.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/WorldDefinition.h"
#include "progression/BoostManager.h"
#include "ui/Hud.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpShop.h"

namespace ferro::ui {

namespace {

// Minutes below zero count as zero, so no negative time reaches a text.
std::string Readable(double pMinutes, bool pSeconds) {
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(std::max(0.0, pMinutes)),
                                                  pSeconds, false);
}

// Indexed by the numeric value of the offer's booster type, so the order must follow that enum, as
// must the colours below.
constexpr const char* kOfferNames[] = {"<b>INCOME x2</b>", "<b>SPEED x2</b>", "<b>LEVELS -50%</b>",
                                       "<b>1s PRODUCTION</b>"};
constexpr unsigned kBadgeColours[] = {0x38D436, 0x38A6BE, 0xF2B230, 0xE04B3A};

}  // namespace

BoosterViews::BoosterViews(Node& pHudLayer, Hud& pHud, PopUpShop& pShop, progression::BoostManager& pBoosts,
                           const std::vector<factories::BoosterOfferInfo>& pOffers)
    : hud_(pHud), shop_(pShop), boosts_(pBoosts), offers_(pOffers) {
    // A column over the booster button, bottom-left of the HUD's lower row.
    Node& column = pHudLayer.AddChild("BoostBadges");
    column.anchor = {0.2f, 1};
    column.pivot = {0.5f, 1};
    column.offset = {0, -210};
    column.size = {230, 4 * 64};
    for (int t = 0; t < 4; ++t) {
        const std::string name = "BoostBadge_" + std::to_string(t);
        Node& badge = column.AddChild(name);
        badge.anchor = {0.5f, 1};
        badge.pivot = {0.5f, 1};
        // Badges stack upwards from the column's bottom edge: 56 high on a step of 64 leaves a gap
        // of 8, and type 2 sits 128 up. A hidden badge keeps its slot, so the others do not close
        // up.
        badge.offset = {0, -static_cast<float>(t) * 64.0f};
        badge.size = {230, 56};
        badge.fill = Color::Rgb(kBadgeColours[t]);
        badge.cornerRadius = 28;
        badge.visible = false;
        Node& text = badge.AddChild(name + "_Text");
        text.fillParent = true;
        text.textStyle = {34, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        badges.push_back(&badge);
        badgeTexts.push_back(&text);
    }

    // Without the list node no rows are built and buyButtons and timeTexts stay empty; the badges
    // and the affordability hook work all the same.
    Node* list = shop_.content != nullptr ? shop_.content->FindOrNull("ShopBoosterOffers") : nullptr;
    if (list != nullptr) {
        const float width = list->size.x;
        for (std::size_t i = 0; i < offers_.size(); ++i) {
            const factories::BoosterOfferInfo& offer = offers_[i];
            const std::string name = "ShopBooster_" + std::to_string(i);
            Node& row = list->AddChild(name);
            row.anchor = {0.5f, 0};
            row.pivot = {0.5f, 0};
            row.offset = {0, static_cast<float>(i) * 200.0f};
            row.size = {width, 180};
            row.fill = Color::Rgb(0xF3E6D0);
            row.cornerRadius = 28;
            Node& title = PopUpLayout::Text(row, name + "_Name", 20, {width - 300, 70}, 46);
            title.anchor = {0, 0};
            title.pivot = {0, 0};
            title.offset = {30, 20};
            title.textStyle.align = TEXTALIGN::LEFT;
            title.text = kOfferNames[static_cast<int>(offer.boosterType)];
            Node& time = PopUpLayout::Text(row, name + "_Time", 100, {width - 300, 60}, 40);
            time.anchor = {0, 0};
            time.pivot = {0, 0};
            time.offset = {30, 100};
            time.textStyle.align = TEXTALIGN::LEFT;
            timeTexts.push_back(&time);
            Node& label = PopUpLayout::Text(row, name + "_Label", 0, {220, 50}, 32);
            label.anchor = {1, 0};
            label.pivot = {1, 0};
            label.offset = {-30, 8};
            label.text = offer.priceLabel.empty() ? "" : "<b>" + offer.priceLabel + "</b>";
            label.textStyle.color = Color::Rgb(0xE04B3A);
            label.visible = !offer.priceLabel.empty();
            // The press looks the offer up by index in the caller's vector, which is held by
            // reference: it must outlive this object and keep its order.
            Node& buy = PopUpLayout::Button(
                row, name + "_BuyButton", "<sprite=1>" + std::to_string(offer.coinCost), 60, {240, 100},
                PopUpLayout::kBlue, [this, i]() { boosts_.ButtonActivate(offers_[i]); });
            buy.anchor = {1, 0};
            buy.pivot = {1, 0};
            buy.offset = {-30, 62};
            buyButtons.push_back(&buy);
        }
    }
    shop_.reinitBoosterOffers = [this]() { InitOffers(); };
    hud_.boosterOfferAffordableHook = [this]() { return AnyOfferAffordable(); };
    hud_.OnDiamondUpdate();
    InitOffers();
}

// Both hooks capture this object, so they must go before it does; the shop and the HUD therefore
// have to be alive still at this point.
BoosterViews::~BoosterViews() {
    shop_.reinitBoosterOffers = nullptr;
    hud_.boosterOfferAffordableHook = nullptr;
}

void BoosterViews::InitOffers() {
    // Bounded by the rows actually built, which are none when the shop had no list node.
    for (std::size_t i = 0; i < buyButtons.size() && i < offers_.size(); ++i) {
        buyButtons[i]->enabled = progression::BoostManager::CanBuy(offers_[i]);
        timeTexts[i]->text = "+" + Readable(progression::BoostManager::OfferMinutes(offers_[i]), false);
    }
}

bool BoosterViews::AnyOfferAffordable() const {
    for (const factories::BoosterOfferInfo& offer : offers_)
        if (progression::BoostManager::CanBuy(offer)) return true;
    return false;
}

void BoosterViews::Frame() {
    // All four badges are read on the first frame and whenever the update count has moved;
    // otherwise just the shown ones. With only income running and the count unchanged, one badge
    // is read, and it is hidden here once its time is up.
    const bool readAll = !readOnce_ || readAtRaises_ != core::BoostUpdates::raises;
    readOnce_ = true;
    readAtRaises_ = core::BoostUpdates::raises;
    for (int t = 0; t < 4; ++t) {
        const auto at = static_cast<std::size_t>(t);
        if (!readAll && !badgeShown_[at]) continue;
        const double left = boosts_.GetTimeLeft(static_cast<core::BOOSTERTYPE>(t));
        // Written on a change only: with no booster running a frame touches no badge.
        const bool shown = left > 0;
        // badgeKnown_ forces the first write: badgeShown_ starts out false and would otherwise
        // pass for a hidden state already set.
        if (!badgeKnown_[at] || badgeShown_[at] != shown) {
            badges[at]->visible = shown;
            badgeShown_[at] = shown;
            badgeKnown_[at] = true;
        }
        // A hidden badge keeps its text along with the time it was written for, so the two still
        // agree when it is shown again.
        if (!shown) continue;
        // A new text once a second, not once a frame.
        if (shownTimes_[at].Changed(core::TimeSpan::FromMinutes(std::max(0.0, left))))
            badgeTexts[at]->text = Readable(left, true);
    }
}

}  // namespace ferro::ui
