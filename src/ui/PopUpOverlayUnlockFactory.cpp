/*
 * Presents a newly unlocked site and runs the caller's callback once, by button or by timer. Init
 * fills the card from the factory's production values and the product list and stores the
 * callback; Intro restarts the clock, and Update then counts the time the overlay is open. Both
 * ways end in CollectButton, which empties the callback, and an empty callback also stops the
 * timer.
 */
#include "ui/PopUpOverlayUnlockFactory.h"

#include <cstdio>
#include <string>
#include <utility>

#include "factories/FactoryController.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

PopUpOverlayUnlockFactory::PopUpOverlayUnlockFactory(const std::vector<factories::ProductInfo>* pProducts)
    : PopUpOverlayBase(kPopUpName), products_(pProducts) {}

void PopUpOverlayUnlockFactory::Build() {
    PopUpLayout::TouchBlocker(*animationRect, "UnlockedFactoryDim", Color{0, 0, 0, 160});
    Node& panel = PopUpLayout::Panel(*animationRect, "UnlockedFactoryPanel", {900, 1000});
    headlineText = &PopUpLayout::Title(panel, "UnlockedFactoryHeadline", "");
    nameText = &PopUpLayout::Text(panel, "UnlockedFactoryName", 160, {780, 90}, 60);
    picture = &panel.AddChild("UnlockedFactoryPicture");
    picture->anchor = {0.5f, 0};
    picture->pivot = {0.5f, 0};
    picture->offset = {0, 270};
    picture->size = {260, 260};
    picture->cornerRadius = 30;

    needList = &panel.AddChild("UnlockedFactoryNeedList");
    needList->anchor = {0.5f, 0};
    needList->pivot = {0.5f, 0};
    needList->offset = {0, 560};
    needList->size = {780, 160};

    collectButton = &PopUpLayout::Button(panel, "UnlockedFactoryCollectButton", "COLLECT", 800, {420, 150},
                                         PopUpLayout::kGreen, [this]() { CollectButton(); });
}

// Product IDs start at 1, so ID 1 is entry 0. ID 0, an ID past the list and a missing list all
// give null, which Init shows as an empty name or a clear colour.
const factories::ProductInfo* PopUpOverlayUnlockFactory::Product(int pProductID) const {
    if (products_ == nullptr || pProductID < 1 || pProductID > static_cast<int>(products_->size()))
        return nullptr;
    return &(*products_)[static_cast<std::size_t>(pProductID - 1)];
}

void PopUpOverlayUnlockFactory::Init(const factories::FactoryController* pFactory,
                                     std::function<void()> pCallback) {
    callback_ = std::move(pCallback);
    openSeconds_ = 0;
    const bool resource = pFactory != nullptr && pFactory->isResource;
    headlineText->text = resource ? "Resource Unlocked" : "Factory Unlocked";
    // For a resource any rows below are still built, but their list is hidden.
    needList->visible = !resource;

    // A missing factory gives ID 0, for which Product returns null.
    const int output = pFactory != nullptr ? pFactory->factoryProductionValues.outputProductID : 0;
    const factories::ProductInfo* product = Product(output);
    nameText->text = product != nullptr ? product->name : "";
    picture->fill = product != nullptr ? Color::Rgb(product->colour) : Color::Clear();

    needList->ClearChildren();
    // These point at the children just cleared, so both are emptied together before new rows are
    // added.
    needRows.clear();
    if (pFactory == nullptr) return;
    // One row per product the factory takes; a product in two slots is needed twice.
    std::vector<std::pair<int, int>> needs;
    // The order of first use is kept: inputs 4, 7, 4 become 4 twice and 7 once, shown as "2x" and
    // "1x".
    for (const factories::FactoryInputValues& input : pFactory->factoryProductionValues.inputProducts) {
        bool counted = false;
        for (auto& need : needs) {
            if (need.first == input.productID) {
                ++need.second;
                counted = true;
            }
        }
        if (!counted) needs.emplace_back(input.productID, 1);
    }
    const float rowWidth = 220;
    // Offset of the first row that centres the whole set: three rows get -220, 0 and 220, two get
    // -110 and 110.
    const float left = -rowWidth * static_cast<float>(needs.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const std::string index = std::to_string(i);
        Node& row = needList->AddChild("UnlockedFactoryNeed_" + index);
        row.size = {rowWidth - 20, 150};
        row.offset = {left + rowWidth * static_cast<float>(i), 0};
        Node& ratio = row.AddChild("UnlockedFactoryNeed_" + index + "_Ratio");
        ratio.anchor = {0, 0.5f};
        ratio.pivot = {0, 0.5f};
        ratio.size = {90, 90};
        ratio.textStyle = {52, PopUpLayout::kInkColor, TEXTALIGN::RIGHT, true};
        ratio.text = std::to_string(needs[i].second) + "x";
        Node& icon = row.AddChild("UnlockedFactoryNeed_" + index + "_Picture");
        icon.anchor = {1, 0.5f};
        icon.pivot = {1, 0.5f};
        icon.size = {100, 100};
        icon.cornerRadius = 16;
        const factories::ProductInfo* input = Product(needs[i].first);
        icon.fill = input != nullptr ? Color::Rgb(input->colour) : Color::Clear();
        needRows.push_back(&row);
    }
}

void PopUpOverlayUnlockFactory::Intro() {
    PopUpOverlayBase::Intro();
    // Init may run some time before the overlay is shown; the 1.5 seconds count from here.
    openSeconds_ = 0;
}

void PopUpOverlayUnlockFactory::Update(float pFrameSeconds) {
    // With no callback the overlay does not close by itself and waits for the button.
    if (!IsOpen() || !callback_) return;
    openSeconds_ += pFrameSeconds;
    if (openSeconds_ >= kAutoCollectSeconds) CollectButton();
}

void PopUpOverlayUnlockFactory::CollectButton() {
    // Taken out first: a second press, or the timer, must not unlock twice.
    std::function<void()> callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
    // Reached with an empty callback too, so the button can still close the overlay.
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

}  // namespace ferro::ui
