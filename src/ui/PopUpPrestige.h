#pragma once
#include <functional>

#include "ui/PopUpBase.h"
#include "ui/PopUpOverlayBase.h"

namespace ferro::progression {
class PrestigeManager;
}

namespace ferro::ui {

// "PrestigePopUp": the level (PrestigeLevelText), the multipliers before and after
// (PrestigeBeforeText, PrestigeAfterText, in PrestigeProduction), the reward (PrestigeBonusText),
// the text for a prestige beyond the table (PrestigeExtraText), and PrestigeUpgradeButton with
// its disabled twin PrestigeUpgradeButtonDisabled; PrestigeCloseButton.
class PopUpPrestige : public PopUpBase {
  public:
    static constexpr const char* kPopUpName = "PrestigePopUp";

    explicit PopUpPrestige(progression::PrestigeManager& pPrestige);

    Node* levelText = nullptr;
    Node* normalText = nullptr;
    Node* extraText = nullptr;
    Node* production = nullptr;
    Node* beforeText = nullptr;
    Node* afterText = nullptr;
    Node* bonusText = nullptr;
    Node* upgradeButton = nullptr;
    Node* upgradeButtonDisabled = nullptr;

    void UpgradePrestigeButton();
    void Refresh();
    void Intro(POPUPANIMATION pAnimation) override;

  protected:
    void Build() override;

  private:
    progression::PrestigeManager& prestige_;
};

// "PrestigeOverlayPopUp", shown when the world comes back after a prestige: the new level
// (PrestigeOverlayLevelText), the reward (PrestigeOverlayRewardText) and
// PrestigeOverlayCollectButton, which pays the reward once and closes.
class PopUpOverlayPrestige : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "PrestigeOverlayPopUp";

    // pNewLevel: the level the switch handed over.
    PopUpOverlayPrestige(progression::PrestigeManager& pPrestige, std::function<int()> pNewLevel);

    Node* levelText = nullptr;
    Node* rewardText = nullptr;
    Node* collectButton = nullptr;
    bool collected = false;

    void CollectButton();
    void Intro() override;

  protected:
    void Build() override;

  private:
    progression::PrestigeManager& prestige_;
    std::function<int()> newLevel_;
};

}  // namespace ferro::ui
