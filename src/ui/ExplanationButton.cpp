/*
 * Connects a node's press to the explanation overlay. The press resolves the text and the position
 * first, then has the popup manager make the overlay and fills in the one it gets back.
 */
#include "ui/ExplanationButton.h"

#include "core/Singleton.h"
#include "ui/ContentManager.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

void ExplanationButton::Bind(Node& pButton) {
    button_ = &pButton;
    pButton.pressable = true;
    // The handler captures this object's address, so the object must stay in place while the node
    // can be pressed.
    pButton.onPress = [this]() { OnPress(); };
}

void ExplanationButton::OnPress() {
    PopUpManager* popUps = core::Singleton<PopUpManager>::Instance();
    if (popUps == nullptr) return;
    const ContentManager* content = core::Singleton<ContentManager>::Find();
    const std::string text =
        content != nullptr ? content->GetExplanationText(translationKey) : ContentManager::kKeyNotFound;
    const Node* at = anchor != nullptr ? anchor : button_;
    // With no anchor and no bound node there is nothing to point at, so the origin is used.
    const platform::Vec2 position = at != nullptr ? at->rect.Center() : platform::Vec2{0, 0};
    popUps->MakePopUpOverlay(PopUpOverlayExplanation::kPopUpName, false);
    if (auto* overlay =
            popUps->GetPopUpOverlayAs<PopUpOverlayExplanation>(PopUpOverlayExplanation::kPopUpName))
        overlay->Init(position, text, explanationType);
}

}  // namespace ferro::ui
