#pragma once
#include <vector>

#include "factories/WorldDefinition.h"
#include "ui/PopUpBase.h"

namespace ferro::harbour {
class StockPopUpModel;
}

namespace ferro::ui {

// "StockPopUp": the harbour's stock as a grid of boxes, its fill, and the ship and sell buttons.
// The stock rules keep the state and handle the buttons; this shows it.
class PopUpStock : public PopUpBase {
  public:
    static constexpr const char* kPopUpName = "StockPopUp";
    static constexpr int kBoxesPerRow = 5;

    // `pProducts`: the world's products (index = product ID - 1), for the boxes' colours.
    PopUpStock(harbour::StockPopUpModel& pModel, int pCapacity,
               const std::vector<factories::ProductInfo>* pProducts);

    std::vector<Node*> boxes;  // "StockBox_<slot>"
    Node* amountText = nullptr;
    Node* shipButton = nullptr;
    Node* shipButtonPriceText = nullptr;
    Node* sellButtonEnabled = nullptr;
    Node* sellButtonEnabledPriceText = nullptr;
    Node* sellButtonDisabled = nullptr;
    Node* sellButtonDisabledPriceText = nullptr;

    void Refresh();
    void Intro(POPUPANIMATION pAnimation) override;
    void Outro() override;

    harbour::StockPopUpModel& model() { return model_; }

  protected:
    void Build() override;

  private:
    harbour::StockPopUpModel& model_;
    int capacity_;
    const std::vector<factories::ProductInfo>* products_;
};

}  // namespace ferro::ui
