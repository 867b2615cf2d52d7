#pragma once
#include <memory>
#include <vector>

#include "factories/FactoryController.h"

namespace ferro::ui {

class WorldUi;
class FactoryPlate;
class FactoryPopUp;

// The factories' part of a world's interface: one plate per factory in the world layer
// (see FactoryPlate for their node names) and the two level panels "FactoryPopUp" (sell price)
// and "FactoryProductionPopUp" (production), registered with the popup manager (see
// FactoryPopUp for theirs). Pressing a factory's button opens its panel, sliding in from the
// bottom, when the button's tutorial gate ("SELLBUTTON", "PRODUCTIONBUTTON") is open.
//
// The "New Factory\navailable" notice of an appearing unlock offer is posted by the factory's
// own rules through PendingPopups::Notify; the plates only show the offer.
class FactoryPanels {
  public:
    explicit FactoryPanels(WorldUi& pUi);
    ~FactoryPanels();
    FactoryPanels(const FactoryPanels&) = delete;
    FactoryPanels& operator=(const FactoryPanels&) = delete;

    void Build();
    void Frame(float pFrameSeconds);

    // Opens the production (true) or sell-price panel for the factory; false, with nothing
    // opened, while the button's tutorial gate is closed.
    bool OpenPanel(bool pProduction, factories::FactoryController& pFactory);

    FactoryPopUp* sellPanel() const { return sellPanel_; }
    FactoryPopUp* productionPanel() const { return productionPanel_; }
    const std::vector<std::unique_ptr<FactoryPlate>>& plates() const { return plates_; }
    WorldUi& ui() { return ui_; }

  private:
    WorldUi& ui_;
    std::vector<std::unique_ptr<FactoryPlate>> plates_;
    FactoryPopUp* sellPanel_ = nullptr;
    FactoryPopUp* productionPanel_ = nullptr;
};

}  // namespace ferro::ui
