/*
 * Mirrors one factory's view state into a small tree of nodes anchored in the world. Build creates
 * the tree once and wires the presses; after that Refresh takes a snapshot of the inputs, compares
 * it with the last one written and calls Write only on a difference. The production bar bypasses
 * that comparison because it moves while everything else stands still. Presses on the level
 * buttons go to the owning panels, while presses on the unlock offers go to the factory and
 * refresh the plate straight away.
 */
#include "ui/FactoryPlate.h"

#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "factories/PendingPopups.h"
#include "ui/FactoryPanels.h"

namespace ferro::ui {

namespace {

const Color kInkColor = Color::Rgb(0x5B3A1E);
const Color kButtonColor = Color::Rgb(0xFFF8EC);
// Also the fill of the cash unlock offer, so a change here recolours that button as well as the
// glows.
const Color kHighlightColor = Color::Rgb(0x38D436);
const Color kLockedColor = Color::Rgb(0x6E6A64);
const Color kNextColor = Color::Rgb(0xF2B230);
const Color kDiamondColor = Color::Rgb(0x38A6BE);

// Assigns only on a difference, so an unchanged text leaves the node's string untouched.
void Copy(Node* pNode, const std::string& pText) {
    if (pNode->text != pText) pNode->text = pText;
}

// Gives each box centred bold text at size 40; callers adjust the node afterwards, as the locked
// number does with size 56.
Node& Box(Node& pParent, std::string pName, platform::Vec2 pOffset, platform::Vec2 pSize) {
    Node& node = pParent.AddChild(std::move(pName));
    node.offset = pOffset;
    node.size = pSize;
    node.textStyle = {40, kInkColor, TEXTALIGN::CENTER, true};
    return node;
}

// A glow around a button, drawn behind its content.
Node& Highlight(Node& pButton, std::string pName) {
    Node& glow = pButton.AddChild(std::move(pName));
    glow.fillParent = true;
    glow.offset = {0, 0};
    glow.outline = kHighlightColor;
    glow.outlineWidth = 10;
    glow.cornerRadius = 30;
    glow.layer = -1;
    // Starts hidden; Write switches it on from the matching highlight flag.
    glow.visible = false;
    return glow;
}

}  // namespace

FactoryPlate::FactoryPlate(FactoryPanels& pPanels, factories::FactoryController& pFactory)
    : factory(pFactory), panels_(pPanels) {}

// A null or empty part gives the root's own name: for ID 3 that is "Factory_3", while "SellButton"
// gives "Factory_3_SellButton".
std::string FactoryPlate::NodeName(const char* pPart) const {
    std::string name = "Factory_" + std::to_string(factory.factoryProductionValues.factoryID);
    if (pPart != nullptr && pPart[0] != '\0') name += std::string("_") + pPart;
    return name;
}

void FactoryPlate::Build(Node& pWorldLayer, int pRealFactoryNumber) {
    Node& root = pWorldLayer.AddChild(NodeName(""));
    root.worldAnchored = true;
    root.mapPoint = factory.position;
    root.size = {360, 420};
    root_ = &root;

    namePlate_ = &Box(root, NodeName("NamePlate"), {0, -170}, {360, 70});
    namePlate_->fill = kButtonColor;
    namePlate_->cornerRadius = 20;
    namePlate_->text =
        factory.factoryName + " #" + std::to_string(factory.factoryProductionValues.factoryID + 1);

    productionButton_ = &Box(root, NodeName("ProductionButton"), {-95, 170}, {170, 90});
    productionButton_->fill = kButtonColor;
    productionButton_->cornerRadius = 24;
    productionButton_->icon = ICON::CLOCK;
    productionButton_->showBar = true;
    productionButton_->pressable = true;
    // The press handlers capture this plate's address, so the plate must stay alive and in place
    // as long as its nodes can be pressed.
    productionButton_->onPress = [this]() { panels_.OpenPanel(true, factory); };
    productionHighlight_ = &Highlight(*productionButton_, NodeName("ProductionHighlight"));

    sellButton_ = &Box(root, NodeName("SellButton"), {95, 170}, {170, 90});
    sellButton_->fill = kButtonColor;
    sellButton_->cornerRadius = 24;
    sellButton_->pressable = true;
    sellButton_->onPress = [this]() { panels_.OpenPanel(false, factory); };
    sellHighlight_ = &Highlight(*sellButton_, NodeName("SellHighlight"));

    lockedView_ = &Box(root, NodeName("LockedView"), {0, 0}, {360, 420});
    Node& number = Box(*lockedView_, NodeName("LockedNumber"), {0, -150}, {200, 80});
    number.textStyle.fontSize = 56;
    // This number comes from the caller and is written once. It is separate from the name plate's
    // number, which is the factory ID plus one.
    number.text = "#" + std::to_string(pRealFactoryNumber);
    unlockCost_ = &Box(*lockedView_, NodeName("UnlockCost"), {0, -60}, {320, 70});
    nextLook_ = &Box(*lockedView_, NodeName("NextLook"), {0, 0}, {360, 420});
    nextLook_->outline = kNextColor;
    nextLook_->outlineWidth = 8;
    nextLook_->cornerRadius = 40;
    // Put on the same layer as the glows, so the frame stays behind the number, the cost and the
    // offers.
    nextLook_->layer = -1;
    lockedView_->fill = kLockedColor;
    lockedView_->cornerRadius = 40;

    unlockOffer_ = &Box(*lockedView_, NodeName("UnlockOffer"), {0, 150}, {kOfferWidth, kOfferHeight});
    unlockOffer_->fill = kHighlightColor;
    unlockOffer_->cornerRadius = 24;
    unlockOffer_->icon = ICON::FACTORY;
    unlockOffer_->pressable = true;
    unlockOffer_->onPress = [this]() { PressUnlockOffer(); };

    // Between the cash cost and the cash offer, so that neither covers the other's centre.
    unlockCoinsOffer_ = &Box(*lockedView_, NodeName("UnlockCoinsOffer"), {0, 40}, {kOfferWidth, 90});
    unlockCoinsOffer_->fill = kDiamondColor;
    unlockCoinsOffer_->cornerRadius = 24;
    unlockCoinsOffer_->textStyle.color = kButtonColor;
    unlockCoinsOffer_->pressable = true;
    unlockCoinsOffer_->onPress = [this]() { PressUnlockCoinsOffer(); };

    // Comes last because Write uses the node pointers set above. shownKnown_ is still false here,
    // so this call reaches Write whatever the inputs are.
    Refresh();
}

FactoryPlate::Inputs FactoryPlate::ReadInputs() const {
    // Only what the plate shows is read: the buttons' inputs of an unlocked factory, the offer's
    // of a locked view in sight. The rest stays at its default and so compares equal.
    const factories::FactoryViewState& view = factory.view;
    Inputs inputs;
    const bool unlocked = factory.state == factories::FACTORYSTATE::UNLOCKED;
    std::uint32_t flags = (unlocked ? Inputs::kUnlocked : 0u) |
                          (view.factoryViewVisible ? Inputs::kNamePlateVisible : 0u) |
                          (view.lockedViewVisible ? Inputs::kLockedViewVisible : 0u);
    // While the factory is locked its highlights are left out of the snapshot, so a change to one
    // of them causes no write.
    if (unlocked) {
        flags |= (view.productionHighlight ? Inputs::kProductionHighlight : 0u) |
                 (view.sellCostHighlight ? Inputs::kSellHighlight : 0u);
        // The counter stands in for both button texts, which spares comparing strings on each
        // refresh. A text changed without moving the counter would go unseen until another input
        // changes.
        inputs.buttonTextChanges = view.buttonTextChanges;
    }
    if (view.lockedViewVisible) {
        flags |= (view.isNextFactory ? Inputs::kNextFactory : 0u) |
                 (view.offerVisible ? Inputs::kOfferVisible : 0u) |
                 (factory.IsUnlockOpen() ? Inputs::kUnlockOpen : 0u);
        inputs.unlockCost = factory.unlockCost;
        inputs.unlockCostCoins = factory.unlockCostCoins;
    }
    inputs.flags = flags;
    return inputs;
}

void FactoryPlate::Refresh() {
    const Inputs inputs = ReadInputs();
    // The bar moves on every frame of a run; the rest only when what it is made from changed.
    if (inputs.Has(Inputs::kUnlocked)) {
        // Has to run before the early return below, or the bar would freeze while the other inputs
        // stay equal.
        const float bar = factory.view.timerBarProgress;
        if (shownBar_.Changed(bar)) productionButton_->barFill = bar;
    }
    // A locked factory with nothing in view produces the same inputs as a fresh shown_, so
    // shownKnown_ is needed to force the first write.
    if (shownKnown_ && inputs == shown_) return;
    shown_ = inputs;
    shownKnown_ = true;
    Write(inputs);
}

void FactoryPlate::Write(const Inputs& pInputs) {
    const factories::FactoryViewState& view = factory.view;
    namePlate_->visible = pInputs.Has(Inputs::kNamePlateVisible);
    productionButton_->visible = pInputs.Has(Inputs::kUnlocked);
    sellButton_->visible = pInputs.Has(Inputs::kUnlocked);
    // A locked factory's buttons are hidden above and keep their old texts and highlights.
    // Unlocking changes the kUnlocked flag, which brings Write back here to update them.
    if (pInputs.Has(Inputs::kUnlocked)) {
        Copy(productionButton_, view.productionButtonText);
        // The clock stands for the time until it is written out; both in the middle would cross.
        productionButton_->icon = productionButton_->text.empty() ? ICON::CLOCK : ICON::NONE;
        Copy(sellButton_, view.sellButtonText);
        productionHighlight_->visible = pInputs.Has(Inputs::kProductionHighlight);
        sellHighlight_->visible = pInputs.Has(Inputs::kSellHighlight);
    }

    lockedView_->visible = pInputs.Has(Inputs::kLockedViewVisible);
    // The nodes inside the locked view keep their last state while it is hidden. When it comes
    // into view again its flag changes the inputs, so they are brought up to date then.
    if (!pInputs.Has(Inputs::kLockedViewVisible)) return;
    // The remembered cost starts at -1, so a cost of 0 or more is formatted the first time. Later
    // writes caused by a flag alone skip the number formatting.
    if (pInputs.unlockCost != shownUnlockCost_) {
        shownUnlockCost_ = pInputs.unlockCost;
        unlockCost_->text = "<sprite=0>$" + core::ToolCollection::GetNumberString(pInputs.unlockCost);
    }
    if (pInputs.unlockCostCoins != shownUnlockCostCoins_) {
        shownUnlockCostCoins_ = pInputs.unlockCostCoins;
        unlockCoinsOffer_->text =
            "<sprite=1>" + core::ToolCollection::GetNumberString(pInputs.unlockCostCoins);
    }
    nextLook_->visible = pInputs.Has(Inputs::kNextFactory);
    lockedView_->fill = pInputs.Has(Inputs::kNextFactory) ? kNextColor : kLockedColor;
    // Paid for: both offers go while the celebration runs. A factory that costs no diamonds has
    // nothing to offer for them.
    unlockOffer_->visible = pInputs.Has(Inputs::kOfferVisible) && pInputs.Has(Inputs::kUnlockOpen);
    // Does not depend on kOfferVisible: the next factory, open to unlock at 5 diamonds, shows this
    // button even while the cash offer is hidden.
    unlockCoinsOffer_->visible =
        pInputs.Has(Inputs::kNextFactory) && pInputs.Has(Inputs::kUnlockOpen) && pInputs.unlockCostCoins > 0;
}

void FactoryPlate::PressUnlockOffer() {
    // Paid already, waiting for its celebration to end: a second press would pay again.
    if (const auto* pending = core::Singleton<factories::PendingPopups>::Find()) {
        // Both the name and the factory must match, so another factory's waiting celebration does
        // not block this press.
        for (const factories::OverlayRequest& request : pending->overlays)
            if (request.name == "UnlockedFactoryOverlayPopUp" && request.factory == &factory) return;
    }
    factory.UnlockFactoryCash();
    // Shows the result of the press at once instead of waiting for the next frame's refresh.
    Refresh();
}

void FactoryPlate::PressUnlockCoinsOffer() {
    // Asks first ("ConfirmOverlayPopUp"), or shows the HUD's not-enough-diamonds dialog.
    factory.UnlockFactoryCoins();
    Refresh();
}

}  // namespace ferro::ui
