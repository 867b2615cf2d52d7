#pragma once
#include <string>

#include "ui/Node.h"
#include "ui/PopUpOverlayExplanation.h"

namespace ferro::ui {

// An info button: a tap opens the explanation overlay next to `anchor` with the text of
// `translationKey`. Whoever makes the button keeps it as long as its node.
class ExplanationButton {
  public:
    EXPLANATIONTYPE explanationType = EXPLANATIONTYPE::BOTTOMLEFT;
    std::string translationKey;
    // Where the bubble points; the button itself when null.
    Node* anchor = nullptr;

    // Makes the node pressable with this button's handler.
    void Bind(Node& pButton);
    void OnPress();

  private:
    Node* button_ = nullptr;
};

}  // namespace ferro::ui
