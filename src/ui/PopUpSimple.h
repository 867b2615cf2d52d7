#pragma once
#include <string>

#include "ui/PopUpBase.h"

namespace ferro::ui {

// A full popup with a headline and a close button, for panels whose content comes later: the
// HUD's buttons already open something. Content goes under `body`.
class PopUpSimple : public PopUpBase {
  public:
    // `pPrefix` starts the names of the popup's nodes: pPrefix + "Title", pPrefix + "CloseButton".
    PopUpSimple(std::string pName, std::string pPrefix, std::string pTitle);

    Node* panel = nullptr;
    Node* titleText = nullptr;
    Node* body = nullptr;
    Node* closeButton = nullptr;

    void CloseButton();

  protected:
    void Build() override;

    std::string prefix_;
    std::string title_;
};

}  // namespace ferro::ui
