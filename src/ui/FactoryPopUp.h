#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "platform/Event.h"
#include "ui/Node.h"
#include "ui/PopUpBase.h"
#include "ui/ShownTime.h"

namespace ferro::ui {

// The two buttons that choose how many levels one press buys: FIRST buys single levels, THIRD
// up to the multi-level cap. SECOND is not offered by the panels.
enum class MULTIBUTTONTYPE { FIRST = 1, SECOND = 2, THIRD = 3 };

// A factory's level panel: the sell-price panel "FactoryPopUp" or the production panel
// "FactoryProductionPopUp". Both have the same structure and share one remembered multi-level
// choice, the game state's `sellMax`.
//
// Nodes under the popup's "Animation" node (full path from the interface's root:
// "PopUps/<popup name>/Animation/Panel/<node>"):
//   Panel                 the panel's background, blocks touches
//     Headline            the factory's name
//     ProductPicture      the output product
//     ResearchLine        sell-price panel only, shown with research:
//       ResearchText      "RESEARCH #" + level
//       ResearchBonusText "+N%"
//     LevelText           "LEVEL n" or "MAX LEVEL n"
//     ValueText           current value and what the offer adds (or saves)
//     ProgressBar         the level's place in its segment, with the offer as preview
//     BuyButton           UpgradeText, CostText
//     BuyButtonDisabled   DisabledUpgradeText, DisabledCostText (the same texts)
//     BonusText           "+20<sprite=1>", while the offer earns the big-upgrade diamonds
//     SingleButton        SingleSelected (shown while FIRST is chosen)
//     MultiButton         MultiSelected (shown while THIRD is chosen)
//     CloseButton
class FactoryPopUp : public PopUpBase {
  public:
    static constexpr const char* kSellName = "FactoryPopUp";
    static constexpr const char* kProductionName = "FactoryProductionPopUp";

    // `pProduction` makes the production panel, else the sell-price panel.
    explicit FactoryPopUp(bool pProduction);
    ~FactoryPopUp() override;

    const bool production;
    factories::FactoryController* factoryController = nullptr;
    // Product names and colours for the picture; may stay null.
    const std::vector<factories::ProductInfo>* products = nullptr;
    MULTIBUTTONTYPE multiButtonType = MULTIBUTTONTYPE::FIRST;
    factories::LevelOffer offer;
    bool bigUpgrade = false;
    int megaCoinBonus = 20;

    // Shows the factory in the panel; the popup manager opens it.
    void Init(factories::FactoryController* pFactory);
    // Texts, bar and buttons from the factory's current numbers and the cash.
    void Refresh();
    void SetMultiButton(MULTIBUTTONTYPE pType);
    // The buy button: buys the offer when the cash still covers it, then refreshes.
    void Buy();

    Node* Find(const char* pName) const;

  protected:
    void Build() override;

  private:
    void RefreshSellTexts(int pLevel, int pStep);
    void RefreshProductionTexts(int pLevel, int pStep);
    void ShowMaxLevel(int pLevel);

    platform::Event<>::Handle moneyHandle_ = 0;
    Node* panel_ = nullptr;
    Node* headline_ = nullptr;
    Node* picture_ = nullptr;
    Node* researchLine_ = nullptr;
    Node* researchText_ = nullptr;
    Node* researchBonusText_ = nullptr;
    Node* levelText_ = nullptr;
    Node* valueText_ = nullptr;
    Node* bar_ = nullptr;
    Node* buyButton_ = nullptr;
    Node* upgradeText_ = nullptr;
    Node* costText_ = nullptr;
    Node* buyButtonDisabled_ = nullptr;
    Node* disabledUpgradeText_ = nullptr;
    Node* disabledCostText_ = nullptr;
    Node* bonusText_ = nullptr;
    Node* singleButton_ = nullptr;
    Node* singleSelected_ = nullptr;
    Node* multiButton_ = nullptr;
    Node* multiSelected_ = nullptr;
    // Texts refreshed on every frame the popup is open are put together here, allocating nothing.
    std::string text_;
    // What the value text was last written from: its kind and its two numbers. The text follows
    // from them alone, so a refresh with the same numbers leaves it as it is.
    enum class ValueShown { NONE, PRODUCTION, SELL };
    ValueShown valueShown_ = ValueShown::NONE;
    std::uint64_t valueBits_[2] = {};
    bool ValueStands(ValueShown pKind, double pFirst, double pSecond);
    // The cost the two cost texts were last written for.
    ShownNumber costShown_;
};

}  // namespace ferro::ui
