#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/Node.h"
#include "ui/ShownTime.h"

namespace ferro::factories {
class FactoryController;
struct ManagerInfo;
}  // namespace ferro::factories
namespace ferro::progression {
class ManagerView;
class WorkerLibrary;
}  // namespace ferro::progression

namespace ferro::ui {

// The manager at each factory on the map: the figure (drawn from the manager's colours) and the
// select button over it, with the arrow prompt while the manager is free and the ring of the
// running shift or rest.
//
// Nodes (id = factoryID), under "World": Factory_<id>_Manager (the figure and select button,
// 85 x 200), with Factory_<id>_ManagerArrow and Factory_<id>_ManagerRing.
class ManagerButtons {
  public:
    static constexpr float kWidth = 85;
    static constexpr float kHeight = 200;

    // pOpen opens the manager popup for a factory.
    ManagerButtons(Node& pWorldLayer, progression::WorkerLibrary& pLibrary,
                   std::function<void(factories::FactoryController&)> pOpen);

    void Frame();

    // What a button's nodes show, but the ring's fill: the view's flags and, by value, the
    // manager's colours (a roster copied in over the old one keeps its storage).
    struct Look {
        bool figureVisible = false;
        bool overlayVisible = false;
        bool figureGrey = false;
        bool figureGlow = false;
        bool arrowVisible = false;
        bool activeRing = false;
        bool coolDownRing = false;
        bool hasManager = false;
        unsigned skinColour = 0;
        unsigned shirtColour = 0;
        unsigned hairColour = 0;
        bool operator==(const Look&) const = default;
    };

    struct Button {
        progression::ManagerView* view = nullptr;
        Node* figure = nullptr;
        Node* arrow = nullptr;
        Node* ring = nullptr;
        // What the nodes were last written from, but the ring's fill; unknown until first written.
        bool written = false;
        Look shown;
        // The view's and the roster's change counts when it was last compared: while both stand,
        // the look stands too.
        unsigned viewChanges = 0;
        unsigned rosterChanges = 0;
        // The ring's fill last written.
        ShownNumber ringShown;
    };
    std::vector<Button> buttons;

  private:
    // Whether the button's nodes already show the view and manager, and notes them when not.
    static bool Shows(Button& pButton, const progression::ManagerView& pView,
                      const factories::ManagerInfo* pManager);

    progression::WorkerLibrary& library_;
    std::function<void(factories::FactoryController&)> open_;
};

}  // namespace ferro::ui
