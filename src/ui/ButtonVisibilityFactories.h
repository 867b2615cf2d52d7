#pragma once

namespace ferro::ui {

// Which buttons on factories a tutorial step wants shown.
struct ButtonVisibilityFactories {
    bool production = false;
    bool sellCost = false;
    bool manager = false;
};

}  // namespace ferro::ui
