/*
 * Shows and sells level upgrades for one factory at a time, as either the sell-price or the
 * production panel depending on a flag given at construction. Build creates the nodes and
 * subscribes to money changes; Init selects the factory, and Refresh then derives everything on
 * display from the factory, the game manager and the value library. Choosing a step size, buying
 * and money changes all end in Refresh, so no handler updates the texts itself. Refresh hands over
 * to ShowMaxLevel when no further level is on offer. Values already on display are remembered to
 * avoid rebuilding their strings.
 */
#include "ui/FactoryPopUp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "persistence/SaveGameManager.h"
#include "platform/Bits.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {

using core::ToolCollection;

const Color kPanelColor = Color::Rgb(0xFFF8EC);
const Color kInkColor = Color::Rgb(0x5B3A1E);
const Color kBuyColor = Color::Rgb(0x38D436);
const Color kDisabledColor = Color::Rgb(0x9A9A9A);
// The value texts repeat this colour as #38A7BD in their markup, so a change here has to be made
// there too.
const Color kChoiceColor = Color::Rgb(0x38A7BD);
const Color kChoiceIdleColor = Color::Rgb(0xC9C1B4);

// May give null, as may Library below; the callers here test for it before use.
core::GameManager* Game() {
    return core::Singleton<core::GameManager>::Find();
}
const economy::ValueLibrary* Library() {
    return core::Singleton<economy::ValueLibrary>::Find();
}

// Production timers are kept in steps of 1/100 second.
std::string StepsText(double pSteps) {
    // Dividing by 100.0 keeps the fraction: 350 steps become 3.5 seconds.
    return ToolCollection::TimeSpanToStringNumbers(core::TimeSpan::FromSeconds(pSteps / 100.0));
}

// Anchor and pivot both sit at the parent's top centre, so an x offset of 0 centres the node and y
// counts down from the top edge. Button below places its nodes the same way.
Node& Text(Node& pParent, const char* pName, platform::Vec2 pOffset, platform::Vec2 pSize, float pFontSize,
           Color pColor = kInkColor, bool pBold = false) {
    Node& node = pParent.AddChild(pName);
    node.anchor = {0.5f, 0};
    node.pivot = {0.5f, 0};
    node.offset = pOffset;
    node.size = pSize;
    node.textStyle = {pFontSize, pColor, TEXTALIGN::CENTER, pBold};
    return node;
}

Node& Button(Node& pParent, const char* pName, platform::Vec2 pOffset, platform::Vec2 pSize, Color pFill) {
    Node& node = pParent.AddChild(pName);
    node.anchor = {0.5f, 0};
    node.pivot = {0.5f, 0};
    node.offset = pOffset;
    node.size = pSize;
    node.fill = pFill;
    node.cornerRadius = 32;
    return node;
}

}  // namespace

FactoryPopUp::FactoryPopUp(bool pProduction)
    : PopUpBase(pProduction ? kProductionName : kSellName), production(pProduction) {}

FactoryPopUp::~FactoryPopUp() {
    // A handle of 0 means Build has not subscribed. The subscription captures this panel's
    // address, so it must end before the panel does.
    if (moneyHandle_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
}

// Gives null before Build has made the panel, as well as for a name that is not found.
Node* FactoryPopUp::Find(const char* pName) const {
    return panel_ != nullptr ? panel_->FindOrNull(pName) : nullptr;
}

void FactoryPopUp::Build() {
    // Without an animationRect the panel hangs directly under the popup's own rect.
    Node& host = animationRect != nullptr ? *animationRect : *rect;
    Node& panel = host.AddChild("Panel");
    panel.anchor = {0.5f, 1};
    panel.pivot = {0.5f, 1};
    panel.size = {1040, 1180};
    panel.fill = kPanelColor;
    panel.cornerRadius = 48;
    panel.outline = kInkColor;
    panel.outlineWidth = 6;
    panel.blocksTouches = true;
    panel_ = &panel;

    headline_ = &Text(panel, "Headline", {0, 40}, {820, 110}, 72, kInkColor, true);
    picture_ = &Text(panel, "ProductPicture", {0, 170}, {220, 220}, 48);
    picture_->icon = ICON::STOCK;

    researchLine_ = &Text(panel, "ResearchLine", {0, 400}, {820, 70}, 44);
    researchText_ = &researchLine_->AddChild("ResearchText");
    // This text is pinned to the line's left edge and the bonus to its right. Their widths of 500
    // and 300 add up to 800 of the line's 820, so they cannot overlap.
    researchText_->anchor = {0, 0.5f};
    researchText_->pivot = {0, 0.5f};
    researchText_->size = {500, 70};
    researchText_->textStyle = {44, kChoiceColor, TEXTALIGN::LEFT, true};
    researchBonusText_ = &researchLine_->AddChild("ResearchBonusText");
    researchBonusText_->anchor = {1, 0.5f};
    researchBonusText_->pivot = {1, 0.5f};
    researchBonusText_->size = {300, 70};
    researchBonusText_->textStyle = {44, kChoiceColor, TEXTALIGN::RIGHT, true};
    researchLine_->visible = false;

    levelText_ = &Text(panel, "LevelText", {0, 480}, {820, 80}, 56, kInkColor, true);
    valueText_ = &Text(panel, "ValueText", {0, 570}, {820, 170}, 64);

    bar_ = &Text(panel, "ProgressBar", {0, 760}, {820, 50}, 32);
    bar_->fill = Color::Rgb(0xE5DCCB);
    bar_->cornerRadius = 25;
    bar_->showBar = true;
    bar_->showBarPreview = true;

    buyButton_ = &Button(panel, "BuyButton", {140, 850}, {520, 180}, kBuyColor);
    buyButton_->pressable = true;
    buyButton_->onPress = [this]() { Buy(); };
    upgradeText_ = &Text(*buyButton_, "UpgradeText", {0, 16}, {480, 70}, 48, Color::Rgb(0xFFFFFF), true);
    costText_ = &Text(*buyButton_, "CostText", {0, 90}, {480, 70}, 48, Color::Rgb(0xFFFFFF));

    // Takes the same rectangle as BuyButton but gets no press handler. Refresh shows exactly one
    // of the two, and ShowMaxLevel hides both.
    buyButtonDisabled_ = &Button(panel, "BuyButtonDisabled", {140, 850}, {520, 180}, kDisabledColor);
    disabledUpgradeText_ =
        &Text(*buyButtonDisabled_, "DisabledUpgradeText", {0, 16}, {480, 70}, 48, Color::Rgb(0xFFFFFF), true);
    disabledCostText_ =
        &Text(*buyButtonDisabled_, "DisabledCostText", {0, 90}, {480, 70}, 48, Color::Rgb(0xFFFFFF));
    buyButtonDisabled_->visible = false;

    bonusText_ = &Text(panel, "BonusText", {140, 1040}, {300, 70}, 48, kChoiceColor, true);
    bonusText_->visible = false;

    // The level count shown on the two choice buttons is layout, not one of the panel's texts.
    singleButton_ = &Button(panel, "SingleButton", {-300, 850}, {180, 180}, kChoiceIdleColor);
    singleButton_->text = "x1";
    singleButton_->pressable = true;
    singleButton_->onPress = [this]() { SetMultiButton(MULTIBUTTONTYPE::FIRST); };
    singleSelected_ = &Text(*singleButton_, "SingleSelected", {0, -30}, {60, 60}, 32);
    singleSelected_->icon = ICON::CHECK;

    // Its label is left out here because it depends on the library's level cap, which Refresh
    // reads.
    multiButton_ = &Button(panel, "MultiButton", {-300, 1040}, {180, 120}, kChoiceIdleColor);
    multiButton_->pressable = true;
    multiButton_->onPress = [this]() { SetMultiButton(MULTIBUTTONTYPE::THIRD); };
    multiSelected_ = &Text(*multiButton_, "MultiSelected", {0, -30}, {60, 60}, 32);
    multiSelected_->icon = ICON::CHECK;

    PopUpLayout::CloseButton(panel, "CloseButton", [this]() {
        if (PopUpManager* manager = Manager()) manager->RemovePopUps();
    });

    // A change in money can alter what the offer allows, so an open panel follows it. A closed one
    // skips the work, because Init refreshes it again before it is opened.
    moneyHandle_ = core::GameManager::OnMoneyUpdate.Subscribe([this]() {
        if (IsOpen()) Refresh();
    });
}

// Build must have run, since Refresh writes to its nodes. The pointer is kept without ownership,
// so the factory has to outlive its use here; passing null leaves the previous contents standing.
void FactoryPopUp::Init(factories::FactoryController* pFactory) {
    factoryController = pFactory;
    Refresh();
}

void FactoryPopUp::SetMultiButton(MULTIBUTTONTYPE pType) {
    multiButtonType = pType;
    // The choice really lives in the game manager, and Refresh overwrites multiButtonType from it.
    // It therefore has to be stored before the Refresh below, or the buttons would jump back to
    // the old choice.
    if (core::GameManager* game = Game()) game->sellMax = pType == MULTIBUTTONTYPE::THIRD;
    if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find()) saves->SaveSettings();
    Refresh();
}

void FactoryPopUp::Buy() {
    if (factoryController == nullptr) return;
    // The spending effect starts where the button was pressed.
    const platform::Vec2 anchor = buyButton_->rect.Center();
    // Both points are taken before the purchase, which can change what the panel shows.
    const platform::Vec2 bonusPoint = bonusText_->rect.Center();
    const factories::LevelPurchase purchase = factoryController->BuyLevels(production);
    if (purchase.bought) {
        core::App& app = *core::App::Current();
        app.visuals().Spawn("SpendMoneyParticles", anchor);
        if (purchase.bonusDiamonds > 0) app.visuals().Spawn("MegaCoinsToHud", bonusPoint);
    }
    // Runs after a failed purchase too, so the buttons agree with the current offer.
    Refresh();
}

void FactoryPopUp::Refresh() {
    const core::GameManager* game = Game();
    const economy::ValueLibrary* library = Library();
    // With any of the three absent nothing is written, so the panel keeps what it last showed.
    if (factoryController == nullptr || game == nullptr || library == nullptr) return;
    const factories::FactoryController& fc = *factoryController;

    // Read afresh on each refresh because both panels share the setting: a choice made in the sell
    // panel also appears in the production panel.
    multiButtonType = game->sellMax ? MULTIBUTTONTYPE::THIRD : MULTIBUTTONTYPE::FIRST;
    const bool multi = multiButtonType == MULTIBUTTONTYPE::THIRD;
    singleSelected_->visible = !multi;
    multiSelected_->visible = multi;
    singleButton_->fill = multi ? kChoiceIdleColor : kChoiceColor;
    multiButton_->fill = multi ? kChoiceColor : kChoiceIdleColor;
    SetText(multiButton_, "x" + std::to_string(library->maxMultiLevelCap));

    SetText(headline_, fc.factoryName);
    const int product = fc.factoryProductionValues.outputProductID;
    // Product IDs count from 1 and the vector from 0, so product 1 uses entry 0. An ID outside the
    // list leaves the icon's colour as it was.
    if (products != nullptr && product >= 1 && product <= static_cast<int>(products->size()))
        picture_->iconColor = Color::Rgb((*products)[static_cast<std::size_t>(product - 1)].colour);

    researchLine_->visible = !production && fc.megaUpgradeLevel > 0;
    if (researchLine_->visible) {
        const double factor = static_cast<double>(library->GetMegaUpgradeMultiplicator(fc.megaUpgradeLevel));
        // Rounding before the cast absorbs floating-point error: a factor of 1.15 gives slightly
        // less than 15, which a plain cast would cut to 14.
        const long long percent = static_cast<long long>(std::nearbyint((factor - 1.0) * 100.0));
        SetText(researchText_, "RESEARCH #" + std::to_string(fc.megaUpgradeLevel));
        SetText(researchBonusText_, "+" + std::to_string(percent) + "%");
    }

    megaCoinBonus = library->megaCoinBonus;
    offer = fc.GetLevelOffer(production);
    bigUpgrade = offer.bigUpgrade;
    const int level = production ? fc.productionLevel : fc.sellCostLevel;
    const int maximum = production ? fc.productionLevelMax : fc.sellCostLevelMax;
    // At the maximum there is no next level to price or preview, so the rest of this method is
    // skipped.
    if (offer.maxedOut) {
        ShowMaxLevel(level);
        return;
    }

    const int n = offer.step;
    SetText(levelText_, "LEVEL " + std::to_string(level));
    if (production)
        RefreshProductionTexts(level, n);
    else
        RefreshSellTexts(level, n);

    const std::string upgrade = "UPGRADE +" + std::to_string(n);
    SetText(upgradeText_, upgrade);
    SetText(disabledUpgradeText_, upgrade);
    // The cost texts follow from the cost alone.
    if (costShown_.Changed(offer.cost)) {
        // text_ is kept between calls, so rebuilding a string can reuse the memory it already has.
        text_.assign("<sprite=0>");
        text_ += ToolCollection::GetNumberString(offer.cost);
        SetText(costText_, text_);
        SetText(disabledCostText_, text_);
    }
    buyButton_->visible = offer.enabled;
    buyButtonDisabled_->visible = !offer.enabled;

    // The bar covers the level's own segment: h counts the levels already bought in it.
    const int rank = fc.factoryProductionValues.factoryRank;
    const int s = production ? library->GetCurrentSegmentSizeProductivity(rank, level)
                             : library->GetCurrentSegmentSizeSellCost(rank, level);
    const int g = production ? library->GetBigUpgradeProductivity(rank, level)
                             : library->GetBigUpgradeSellCost(rank, level);
    const int b =
        production ? library->GetLevelsBeforeProduction(rank) : library->GetLevelsBeforeSellCost(rank);
    // With b 0, level 13, s 25 and g 25, h is 12. The bar then stands at 12/25 = 0.48, and a step
    // of 10 puts the preview at 22/25 = 0.88.
    const int h = b + level + s - g - 1;
    bar_->barFill = s > 0 ? std::min(static_cast<float>(h) / static_cast<float>(s), 1.0f) : 0.0f;
    // A step that reaches past the segment is capped at a full bar: h 20 and n 10 with s 25 would
    // give 1.2 and shows 1. A segment size of 0 skips the division and leaves both fills empty.
    bar_->barPreviewFill = s > 0 ? std::min(static_cast<float>(h + n) / static_cast<float>(s), 1.0f) : 0.0f;
    bar_->showBarPreview = true;

    // The buy also pays the diamonds when it reaches the maximum level.
    SetText(bonusText_, "+" + std::to_string(megaCoinBonus) + "<sprite=1>");
    // For example, level 95 with a step of 5 and a maximum of 100 shows the bonus even without a
    // big upgrade.
    bonusText_->visible = bigUpgrade || level + n >= maximum;
}

// Tells whether valueText_ already shows this pair. On a mismatch it records the new pair at once,
// so a caller that gets false must go on to write the text. Comparing bits rather than values lets
// a NaN match itself, which avoids rebuilding the same text on each refresh.
bool FactoryPopUp::ValueStands(ValueShown pKind, double pFirst, double pSecond) {
    const std::uint64_t first = platform::BitsOf(pFirst);
    const std::uint64_t second = platform::BitsOf(pSecond);
    if (valueShown_ == pKind && valueBits_[0] == first && valueBits_[1] == second) return true;
    valueShown_ = pKind;
    valueBits_[0] = first;
    valueBits_[1] = second;
    return false;
}

void FactoryPopUp::RefreshSellTexts(int pLevel, int pStep) {
    const factories::FactoryController& fc = *factoryController;
    const double price = fc.GetSellPrice(pLevel, true);
    const double next = fc.GetSellPrice(pLevel + pStep, true);
    if (ValueStands(ValueShown::SELL, price, next)) return;
    text_.assign("<sprite=0>$");
    text_ += ToolCollection::GetNumberString(price);
    text_ += "\n<size=60%><color=#38A7BD>+$";
    // The smaller second line is the gain over the whole step: a price of 100 now and 130 after it
    // shows 30.
    text_ += ToolCollection::GetNumberString(next - price);
    SetText(valueText_, text_);
}

void FactoryPopUp::RefreshProductionTexts(int pLevel, int pStep) {
    const factories::FactoryController& fc = *factoryController;
    const double time = fc.GetProductionTime(pLevel, true);
    const double next = fc.GetProductionTime(pLevel + pStep, true);
    if (ValueStands(ValueShown::PRODUCTION, time, next)) return;
    text_.assign(StepsText(time));
    text_ += "\n<size=60%><color=#38A7BD>-";
    // Subtracted in this order because the label already carries the minus sign: 500 steps now and
    // 450 afterwards show a saving of 0.5 seconds.
    text_ += StepsText(time - next);
    SetText(valueText_, text_);
}

// Refresh has already set the headline, picture and research line, so only what depends on the
// level is written here. The hidden cost texts are left alone, which keeps costShown_ true to
// their contents.
void FactoryPopUp::ShowMaxLevel(int pLevel) {
    const factories::FactoryController& fc = *factoryController;
    buyButton_->visible = false;
    buyButtonDisabled_->visible = false;
    bonusText_->visible = false;
    SetText(levelText_, "MAX LEVEL " + std::to_string(pLevel));
    if (production)
        SetText(valueText_, StepsText(fc.GetProductionTime(pLevel, true)));
    else
        SetText(valueText_, "<sprite=0>" + ToolCollection::GetNumberString(fc.GetSellPrice(pLevel, true)));
    // The text above was written without ValueStands, so the remembered pair no longer describes
    // it. Without this reset, returning to a factory with the earlier values would count as
    // unchanged and leave the maximum-level text in place.
    valueShown_ = ValueShown::NONE;
    bar_->barFill = 1;
    bar_->barPreviewFill = 1;
}

}  // namespace ferro::ui
