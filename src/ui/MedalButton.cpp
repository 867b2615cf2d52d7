/*
 * Switches the medal button's alert icon and a highlight ring together; Build comes first, since
 * SetAlert works on the nodes it stores.
 */
#include "ui/MedalButton.h"

#include "ui/SceneHelpers.h"

namespace ferro::ui {

void MedalButton::Build(Node* pButton, Node* pAlert) {
    alert_ = pAlert;
    if (pButton == nullptr) return;
    // An existing ring is taken over, so building again on the same button adds no second one.
    highlight_ = pButton->FindOrNull("MedalHighlight");
    if (highlight_ == nullptr) {
        Node& ring = pButton->AddChild("MedalHighlight");
        ring.fillParent = true;
        ring.offset = {0, 0};
        ring.outline = Color::Rgb(0xFFE066);
        ring.outlineWidth = 10;
        ring.cornerRadius = 36;
        ring.visible = false;
        highlight_ = &ring;
    }
}

void MedalButton::SetAlert(bool pActive) {
    SetVisible(alert_, pActive);
    SetVisible(highlight_, pActive);
}

}  // namespace ferro::ui
