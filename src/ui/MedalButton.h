#pragma once
#include "ui/Node.h"

namespace ferro::ui {

// The HUD medal button's alert while a mission among the first three is ready: the alert icon
// and a collect highlight around the button, switched together.
//
// Nodes: the HUD's "MedalAlert", and "MedalHighlight" under "MedalsButton".
class MedalButton {
  public:
    // Takes the HUD's medal button and its alert; the highlight is made here.
    void Build(Node* pButton, Node* pAlert);
    void SetAlert(bool pActive);
    bool IsAlertOn() const { return alert_ != nullptr && alert_->visible; }

  private:
    Node* alert_ = nullptr;
    Node* highlight_ = nullptr;
};

}  // namespace ferro::ui
