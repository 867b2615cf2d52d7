/*
 * Sets up a world's factory interface and routes button presses to the level panels. Build makes
 * the plates and registers one sell and one production panel, which all factories share. Frame
 * then refreshes the plates, and a press on a plate comes back through OpenPanel, which points the
 * shared panel at that factory before showing it.
 */
#include "ui/FactoryPanels.h"

#include "factories/FactoryAreaManager.h"
#include "factories/TutorialGates.h"
#include "scene/WorldScene.h"
#include "ui/FactoryPlate.h"
#include "ui/FactoryPopUp.h"
#include "ui/PopUpManager.h"
#include "ui/WorldUi.h"

namespace ferro::ui {

FactoryPanels::FactoryPanels(WorldUi& pUi) : ui_(pUi) {}

// Defined here because the header only forward-declares FactoryPlate, and unique_ptr needs the
// complete type to delete one.
FactoryPanels::~FactoryPanels() = default;

void FactoryPanels::Build() {
    scene::WorldScene& world = ui_.world();
    factories::FactoryAreaManager& area = world.area();
    Node& layer = ui_.layer("World");
    for (const factories::FactoryConfig& config : area.allFactoryConfigs) {
        factories::FactoryController* fc = config.factoryController;
        // Entries without a controller and harbours get no plate, so a plate's index can differ
        // from the configuration's.
        if (fc == nullptr || fc->isHarbour) continue;
        plates_.push_back(std::make_unique<FactoryPlate>(*this, *fc));
        plates_.back()->Build(layer, area.GetRealFactoryNumber(fc));
    }

    PopUpManager& popups = ui_.popups();
    for (bool production : {false, true}) {
        FactoryPopUp& panel = popups.AddPopUp<FactoryPopUp>(production);
        panel.products = &world.world().products;
        // Buying needs the wallet in view.
        panel.buttonsConfig.cash = true;
        panel.buttonsConfig.megaCoins = true;
        (production ? productionPanel_ : sellPanel_) = &panel;
    }
}

void FactoryPanels::Frame(float /*pFrameSeconds*/) {
    for (const auto& plate : plates_) plate->Refresh();
}

bool FactoryPanels::OpenPanel(bool pProduction, factories::FactoryController& pFactory) {
    // A closed gate returns before the panel is touched, so it keeps the factory it last showed.
    if (!ui_.world().gates().CheckTutorial(pProduction ? "PRODUCTIONBUTTON" : "SELLBUTTON")) return false;
    FactoryPopUp* panel = pProduction ? productionPanel_ : sellPanel_;
    if (panel == nullptr) return false;
    // Init goes first, so the panel holds this factory's values before it slides in.
    panel->Init(&pFactory);
    ui_.popups().MakePopUp(panel->name, POPUPANIMATION::SLIDEBOTTOM, true, true);
    return true;
}

}  // namespace ferro::ui
