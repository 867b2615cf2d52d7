/*
 * Draws the harbour stock as a grid of coloured boxes above one place for a ship or sell button.
 * The decisions lie with the model: Refresh copies its entries, texts and button flags into the
 * nodes that Build made, and presses go straight back to it. Build must run first, and the number
 * of boxes is fixed there by the capacity. Intro and Outro open and close the model together with
 * the popup.
 */
#include "ui/PopUpStock.h"

#include <algorithm>
#include <string>

#include "harbour/StockPopUpModel.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

// A negative capacity counts as 0 and gives an empty grid.
PopUpStock::PopUpStock(harbour::StockPopUpModel& pModel, int pCapacity,
                       const std::vector<factories::ProductInfo>* pProducts)
    : PopUpBase(kPopUpName), model_(pModel), capacity_(std::max(0, pCapacity)), products_(pProducts) {}

void PopUpStock::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "StockPanel", {PopUpLayout::kPanelWidth, 1500});
    PopUpLayout::Title(panel, "StockTitle", "HARBOUR STOCK");
    PopUpLayout::CloseButton(panel, "StockCloseButton", [this]() {
        if (PopUpManager* manager = Manager()) manager->RemovePopUps();
    });
    amountText = &PopUpLayout::Text(panel, "StockAmountText", 150, {600, 80}, 56);
    amountText->textStyle.bold = true;

    Node& grid = panel.AddChild("StockGrid");
    grid.anchor = {0.5f, 0};
    grid.pivot = {0.5f, 0};
    grid.offset = {0, 250};
    grid.size = {800, 900};
    // Rounds up so that a part-filled last row counts: 12 boxes at 5 to a row would give (12 + 5 -
    // 1) / 5 = 3 rows.
    const int rows = (capacity_ + kBoxesPerRow - 1) / kBoxesPerRow;
    // Rows shrink to fit the grid's height of 900 but never exceed 160: 3 rows keep 160, 9 rows
    // get 100. With no rows the division is skipped.
    const float cell = std::min(160.0f, rows > 0 ? 900.0f / static_cast<float>(rows) : 160.0f);
    for (int i = 0; i < capacity_; ++i) {
        Node& box = grid.AddChild("StockBox_" + std::to_string(i));
        box.anchor = {0, 0};
        box.pivot = {0, 0};
        box.offset = {static_cast<float>(i % kBoxesPerRow) * 160.0f,
                      static_cast<float>(i / kBoxesPerRow) * cell};
        // The boxes stay square and leave 12 between rows; columns remain 160 apart even when the
        // boxes shrink.
        box.size = {cell - 12, cell - 12};
        box.cornerRadius = 12;
        box.visible = false;
        boxes.push_back(&box);
    }

    // The handler only tells the model; the nodes follow at the next Refresh.
    shipButton = &PopUpLayout::Button(panel, "StockShipButton", "", 1200, {560, 200}, PopUpLayout::kBlue,
                                      [this]() { model_.ShipButton(); });
    shipButton->icon = ICON::SHIP;
    shipButtonPriceText = &PopUpLayout::Text(*shipButton, "StockShipPriceText", 40, {520, 120}, 56);
    shipButtonPriceText->textStyle.color = Color::Rgb(0xFFFFFF);

    sellButtonEnabled = &PopUpLayout::Button(panel, "StockSellButton", "", 1200, {560, 200},
                                             PopUpLayout::kGreen, [this]() { model_.SellButton(); });
    sellButtonEnabled->icon = ICON::ADVERT;
    sellButtonEnabledPriceText =
        &PopUpLayout::Text(*sellButtonEnabled, "StockSellPriceText", 40, {520, 120}, 56);
    sellButtonEnabledPriceText->textStyle.color = Color::Rgb(0xFFFFFF);

    // All three buttons occupy the same place, so the model's flags decide which is seen. This one
    // has no action.
    sellButtonDisabled =
        &PopUpLayout::Button(panel, "StockSellButtonDisabled", "", 1200, {560, 200}, PopUpLayout::kGrey, {});
    sellButtonDisabledPriceText =
        &PopUpLayout::Text(*sellButtonDisabled, "StockSellDisabledText", 20, {520, 160}, 52);
    sellButtonDisabledPriceText->textStyle.color = Color::Rgb(0xFFFFFF);
}

void PopUpStock::Intro(POPUPANIMATION pAnimation) {
    // Opened by name from anywhere: the stock is read as it is now.
    if (!model_.isOpen) model_.Init();
    // Filled in before the opening animation starts, so that it does not begin with the previous
    // stock.
    Refresh();
    PopUpBase::Intro(pAnimation);
}

void PopUpStock::Outro() {
    // Asked before the base class starts closing; a popup that is not open leaves the model alone.
    if (IsOpen()) model_.Close();
    PopUpBase::Outro();
}

void PopUpStock::Refresh() {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Boxes past the end of the entries are hidden, and entries past the capacity are not
        // drawn.
        const bool filled = i < model_.entries.size() && model_.entries[i].visible;
        boxes[i]->visible = filled;
        const int id = filled ? model_.entries[i].productID : 0;
        // Product ids start at 1, so id 3 takes its colour from index 2. An id outside the list,
        // or no list at all, gives grey; the 0 of an empty box fails this check too.
        const bool known = products_ != nullptr && id >= 1 && id <= static_cast<int>(products_->size());
        boxes[i]->fill =
            known ? Color::Rgb((*products_)[static_cast<std::size_t>(id - 1)].colour) : PopUpLayout::kGrey;
    }
    SetText(amountText, model_.amountText);
    shipButton->visible = model_.shipButtonEnabled;
    SetText(shipButtonPriceText, model_.shipButtonPriceText);
    sellButtonEnabled->visible = model_.sellButtonEnabled;
    SetText(sellButtonEnabledPriceText, model_.sellButtonEnabledPriceText);
    sellButtonDisabled->visible = model_.sellButtonDisabled;
    SetText(sellButtonDisabledPriceText, model_.sellButtonDisabledPriceText);
}

}  // namespace ferro::ui
