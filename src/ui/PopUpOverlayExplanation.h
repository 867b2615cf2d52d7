#pragma once
#include <string>

#include "platform/Vec.h"
#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {

// The corner of the speech bubble that points at the info button; the bubble grows away from it.
enum class EXPLANATIONTYPE { TOPLEFT = 0, TOPRIGHT = 1, BOTTOMLEFT = 2, BOTTOMRIGHT = 3 };

// A speech bubble with a short explanation next to an info button. Any touch closes it.
class PopUpOverlayExplanation : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "ExplanationOverlayPopUp";
    static constexpr float kBubbleSeconds = 0.5f;

    PopUpOverlayExplanation() : PopUpOverlayBase(kPopUpName) {}

    Node* touchCatcher = nullptr;
    Node* closeButton = nullptr;
    Node* bubbles[4] = {nullptr, nullptr, nullptr, nullptr};
    Node* bubbleTexts[4] = {nullptr, nullptr, nullptr, nullptr};

    // `pPosition` is a canvas point: where the bubble's corner sits.
    void Init(platform::Vec2 pPosition, const std::string& pText, EXPLANATIONTYPE pType);
    void Intro() override;
    void CloseButton();

  protected:
    void Build() override;
};

}  // namespace ferro::ui
