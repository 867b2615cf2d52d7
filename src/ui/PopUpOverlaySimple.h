#pragma once
#include <functional>
#include <string>

#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {

// A small dialog with a headline, a text, a close button and optionally one action button
// (pPrefix + "ActionButton"), which closes the overlay layer and then runs its action.
class PopUpOverlaySimple : public PopUpOverlayBase {
  public:
    PopUpOverlaySimple(std::string pName, std::string pPrefix, std::string pTitle, std::string pText = "",
                       std::string pActionText = "", std::function<void()> pAction = {});

    Node* panel = nullptr;
    Node* titleText = nullptr;
    Node* descriptionText = nullptr;
    Node* actionButton = nullptr;
    Node* closeButton = nullptr;

    void ActionButton();
    void CloseButton();

  protected:
    void Build() override;

  private:
    std::string prefix_;
    std::string title_;
    std::string text_;
    std::string actionText_;
    std::function<void()> action_;
};

}  // namespace ferro::ui
