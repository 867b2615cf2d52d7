/*
 * Builds a figure with an arrow and a ring for each manager view that has a factory, and keeps
 * them in step with the view and the worker library. The constructor makes the nodes once and ends
 * with a first Frame. Frame writes the ring's fill by itself, then compares change counts and
 * after them the whole look, so the other nodes are written only when something they show has
 * changed. A tap asks the view first and opens the popup only if it agrees.
 */
#include "ui/ManagerButtons.h"

#include <string>

#include "factories/FactoryController.h"
#include "progression/WorkerLibrary.h"

namespace ferro::ui {

namespace {
constexpr Color kGlow = Color::Rgb(0xF2E030);
constexpr Color kGrey = Color::Rgb(0x8A8A8A);
}  // namespace

ManagerButtons::ManagerButtons(Node& pWorldLayer, progression::WorkerLibrary& pLibrary,
                               std::function<void(factories::FactoryController&)> pOpen)
    : library_(pLibrary), open_(std::move(pOpen)) {
    // Each button and its press handler keep a pointer into library_.views, so its elements must
    // stay at their addresses while the buttons are in use.
    for (progression::ManagerView& view : library_.views) {
        if (view.factory == nullptr) continue;
        const std::string name =
            "Factory_" + std::to_string(view.factory->factoryProductionValues.factoryID) + "_Manager";
        Button button;
        button.view = &view;
        // Beside the factory's plate, on the map.
        Node& figure = pWorldLayer.AddChild(name);
        figure.worldAnchored = true;
        figure.mapPoint = view.factory->position;
        figure.offset = {-240, 40};
        figure.size = {kWidth, kHeight};
        figure.cornerRadius = 30;
        figure.icon = ICON::WORKER;
        figure.pressable = true;
        progression::ManagerView* target = &view;
        // SelectButton runs even when open_ is empty, and a false result keeps the popup shut. The
        // handler holds this, so the object must not move once built.
        figure.onPress = [this, target]() {
            if (target->SelectButton() && open_) open_(*target->factory);
        };
        Node& arrow = figure.AddChild(name + "Arrow");
        arrow.anchor = {0.5f, 0};
        arrow.pivot = {0.5f, 1};
        arrow.size = {60, 60};
        arrow.icon = ICON::ARROW;
        arrow.rotation = -90;
        arrow.iconColor = Color::Rgb(0x38D436);
        Node& ring = figure.AddChild(name + "Ring");
        // Hangs below the figure: its top edge lies 200 + 8 = 208 under the figure's top.
        ring.anchor = {0.5f, 1};
        ring.pivot = {0.5f, 0};
        ring.offset = {0, 8};
        ring.size = {kWidth, 22};
        ring.fill = Color::Rgb(0x3C2A1A);
        ring.cornerRadius = 11;
        ring.showBar = true;
        button.figure = &figure;
        button.arrow = &arrow;
        button.ring = &ring;
        buttons.push_back(button);
    }
    Frame();
}

bool ManagerButtons::Shows(Button& pButton, const progression::ManagerView& pView,
                           const factories::ManagerInfo* pManager) {
    Look look;
    look.figureVisible = pView.figureVisible;
    look.overlayVisible = pView.overlayVisible;
    look.figureGrey = pView.figureGrey;
    look.figureGlow = pView.figureGlow;
    look.arrowVisible = pView.arrowVisible;
    look.activeRing = pView.activeRing;
    look.coolDownRing = pView.coolDownRing;
    // Tells a manager whose colours are all 0 from no manager at all.
    look.hasManager = pManager != nullptr;
    if (pManager != nullptr) {
        look.skinColour = pManager->skinColour;
        look.shirtColour = pManager->shirtColour;
        look.hairColour = pManager->hairColour;
    }
    // Without the written flag, a first look equal to the default Look would pass as already shown
    // and its nodes would stay unwritten.
    if (pButton.written && look == pButton.shown) return true;
    pButton.written = true;
    pButton.shown = look;
    return false;
}

void ManagerButtons::Frame() {
    for (Button& button : buttons) {
        progression::ManagerView& view = *button.view;
        view.Frame();
        // The ring runs on every tick of a shift or a rest; the rest only follows a change.
        if (button.ringShown.Changed(view.ringFraction)) button.ring->barFill = view.ringFraction;
        // The button's counts start at 0 and could match the sources' by chance, so written forces
        // the first pass through.
        if (button.written && button.viewChanges == view.changes &&
            button.rosterChanges == library_.rosterChanges)
            continue;
        // Noted before the look is compared, so a change that leaves the look alike is not
        // compared again next frame.
        button.viewChanges = view.changes;
        button.rosterChanges = library_.rosterChanges;
        // The manager is looked up again only here: a new worker or roster counts as a change.
        const factories::ManagerInfo* manager = library_.GetWorkerByID(view.workerID);
        if (Shows(button, view, manager)) continue;
        button.figure->visible = view.figureVisible;
        // Without the overlay the figure stands there but takes no taps.
        button.figure->enabled = view.overlayVisible;
        button.figure->fill = manager != nullptr ? Color::Rgb(manager->skinColour) : Color::Clear();
        button.figure->iconColor =
            view.figureGrey ? kGrey : Color::Rgb(manager != nullptr ? manager->shirtColour : 0x3A7BC8);
        button.figure->outline =
            view.figureGlow ? kGlow : Color::Rgb(manager != nullptr ? manager->hairColour : 0x4A3222);
        button.figure->outlineWidth = view.figureGlow ? 12.0f : 6.0f;
        button.arrow->visible = view.overlayVisible && view.arrowVisible;
        button.ring->visible = view.overlayVisible && (view.activeRing || view.coolDownRing);
        // The rest's colour wins when both ring flags are set.
        button.ring->barColor = view.coolDownRing ? Color::Rgb(0x38A6BE) : Color::Rgb(0x38D436);
    }
}

}  // namespace ferro::ui
