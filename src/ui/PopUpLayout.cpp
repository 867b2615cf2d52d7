/*
 * Builds the shared parts of a panel as child nodes. Each function adds one named child to the
 * parent it is given, sets its look and returns it by reference, so the caller can go on adjusting
 * it. Nothing is kept here between calls: the new node hangs in the parent's subtree.
 */
#include "ui/PopUpLayout.h"

#include <utility>

namespace ferro::ui {

Node& PopUpLayout::Panel(Node& pParent, const std::string& pName, platform::Vec2 pSize) {
    Node& panel = pParent.AddChild(pName);
    panel.size = pSize;
    panel.fill = kPanelColor;
    panel.cornerRadius = 48;
    panel.outline = Color::Rgb(0x5B3A1E);
    panel.outlineWidth = 6;
    // Taps on the card must not fall through to the dimmed background and close it.
    panel.blocksTouches = true;
    return panel;
}

Node& PopUpLayout::Title(Node& pPanel, const std::string& pName, const std::string& pText) {
    // Leaves 240 of the panel's width free, 120 on each side of the centred headline, so that a
    // 960 wide panel gets a 720 wide title.
    Node& title = Text(pPanel, pName, 40, {pPanel.size.x - 240, 110}, 72);
    title.textStyle.bold = true;
    title.textStyle.color = Color::Rgb(0x5B3A1E);
    title.text = pText;
    return title;
}

Node& PopUpLayout::Text(Node& pParent, const std::string& pName, float pY, platform::Vec2 pSize,
                        float pFontSize) {
    Node& text = pParent.AddChild(pName);
    text.anchor = {0.5f, 0};
    text.pivot = {0.5f, 0};
    text.offset = {0, pY};
    text.size = pSize;
    text.textStyle = {pFontSize, kInkColor, TEXTALIGN::CENTER, false};
    return text;
}

Node& PopUpLayout::Button(Node& pParent, const std::string& pName, const std::string& pText, float pY,
                          platform::Vec2 pSize, Color pColor, std::function<void()> pOnPress) {
    Node& button = pParent.AddChild(pName);
    button.anchor = {0.5f, 0};
    button.pivot = {0.5f, 0};
    button.offset = {0, pY};
    button.size = pSize;
    button.fill = pColor;
    button.cornerRadius = 32;
    button.text = pText;
    button.textStyle = {48, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    // Has to be read before the next line moves the function away. An empty function gives a
    // button that is drawn but cannot be pressed.
    button.pressable = static_cast<bool>(pOnPress);
    button.onPress = std::move(pOnPress);
    return button;
}

Node& PopUpLayout::CloseButton(Node& pPanel, const std::string& pName, std::function<void()> pOnPress) {
    Node& close = pPanel.AddChild(pName);
    close.anchor = {1, 0};
    close.offset = {-20, 20};
    close.size = {110, 110};
    close.fill = kRed;
    // Half of the 110 side, which rounds the square into a circle.
    close.cornerRadius = 55;
    close.icon = ICON::CLOSE;
    close.pressable = true;
    close.onPress = std::move(pOnPress);
    return close;
}

Node& PopUpLayout::TouchBlocker(Node& pParent, const std::string& pName, Color pColor) {
    Node& blocker = pParent.AddChild(pName);
    blocker.fillParent = true;
    blocker.fill = pColor;
    blocker.blocksTouches = true;
    return blocker;
}

}  // namespace ferro::ui
