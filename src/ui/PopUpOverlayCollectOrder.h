#pragma once
#include "ui/PopUpOverlayBase.h"

namespace ferro::harbour {
class HarbourController;
}

namespace ferro::ui {

// "CollectOrderOverlayPopUp": the captain of a full ship hands over the order's stars.
class PopUpOverlayCollectOrder : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "CollectOrderOverlayPopUp";

    explicit PopUpOverlayCollectOrder(harbour::HarbourController& pHarbour);

    Node* captainText = nullptr;
    Node* rewardText = nullptr;
    Node* collectButton = nullptr;

    void Refresh();
    void CollectButton();
    void Intro() override;
    // Closed without collecting: nothing is paid and the full ship stays.
    void Outro() override;

  protected:
    void Build() override;

  private:
    harbour::HarbourController& harbour_;
};

}  // namespace ferro::ui
