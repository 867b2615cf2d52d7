#pragma once
#include <functional>
#include <string>

#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {

// The yes-or-close question: a headline, a description and a confirm button that runs the
// caller's action once.
class PopUpOverlayConfirm : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "ConfirmOverlayPopUp";

    PopUpOverlayConfirm() : PopUpOverlayBase(kPopUpName) {}

    Node* headlineText = nullptr;
    Node* descriptionText = nullptr;
    Node* confirmButton = nullptr;
    Node* closeButton = nullptr;

    // Every question starts with the plain tick on its confirm button.
    void Init(std::function<void()> pAction, const std::string& pText, const std::string& pHeadline);
    // A worded confirm button ("Confirm") shows its word instead of the tick; empty: the tick.
    void SetButtonText(const std::string& pText);
    void ConfirmButton();
    void CloseButton();

  protected:
    void Build() override;

  private:
    std::function<void()> action_;
};

}  // namespace ferro::ui
