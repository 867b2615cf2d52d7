#pragma once
#include "ui/PopUpOverlayBase.h"

namespace ferro::harbour {
class CashPirate;
}

namespace ferro::ui {

// "PirateOverlayPopUp": the cash pirate's offer of a large sum for a rewarded advert.
class PopUpOverlayPirate : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "PirateOverlayPopUp";

    explicit PopUpOverlayPirate(harbour::CashPirate& pPirate);

    Node* offerText = nullptr;
    Node* collectButton = nullptr;
    Node* collectButtonText = nullptr;

    void Refresh();
    void CloseButton();
    // Opening makes the offer from the idle rate of this moment.
    void Intro() override;
    void Outro() override;

  protected:
    void Build() override;

  private:
    harbour::CashPirate& pirate_;
};

}  // namespace ferro::ui
