#pragma once
#include "ui/PopUpBase.h"

namespace ferro::factories {
class IdleEarnings;
}

namespace ferro::ui {

// "IdlePopUp": what the factories earned while the player was away. The panel's numbers and
// texts are the idle rules' own; this shows them and hands the two collect buttons back.
class PopUpIdle : public PopUpBase {
  public:
    static constexpr const char* kPopUpName = "IdlePopUp";

    explicit PopUpIdle(factories::IdleEarnings& pModel);

    Node* totalText = nullptr;
    Node* maxText = nullptr;
    Node* explanationText = nullptr;
    Node* collectButton = nullptr;
    // The advert button in its two looks; the disabled one shows the same texts.
    Node* adButton = nullptr;
    Node* adButtonDisabled = nullptr;

    // Copies the panel's state into the nodes.
    void Refresh();
    void Intro(POPUPANIMATION pAnimation) override;

    factories::IdleEarnings& model() { return model_; }

  protected:
    void Build() override;

  private:
    factories::IdleEarnings& model_;
    Node* adCashTexts_[2] = {nullptr, nullptr};
    Node* adMultiplierTexts_[2] = {nullptr, nullptr};
};

}  // namespace ferro::ui
