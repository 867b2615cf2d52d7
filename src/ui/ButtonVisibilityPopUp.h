#pragma once

namespace ferro::ui {

// Which HUD buttons a popup or a tutorial step wants: shown, or kept usable above a popup's
// dimmed background. `assistantButton` has no button of its own.
struct ButtonVisibilityPopUp {
    bool idleCash = false;
    bool cash = false;
    bool megaCoins = false;
    bool settings = false;
    bool booster = false;
    bool worldMap = false;
    bool shopButton = false;
    bool skillButton = false;
    bool labButton = false;
    bool medalButton = false;
    bool prestigeButton = false;
    bool assistantButton = false;
    bool bulletNotifications = false;
    bool orderButton = false;
};

}  // namespace ferro::ui
