#pragma once
#include <functional>
#include <string>

#include "platform/Vec.h"
#include "ui/Node.h"

namespace ferro::ui {

// The look shared by the catalogue's panels: a rounded card in the middle of the canvas with a
// headline at its top, a round close button at its top-right corner, texts and buttons.
class PopUpLayout {
  public:
    static constexpr float kPanelWidth = 960;
    static constexpr float kButtonHeight = 150;

    static Node& Panel(Node& pParent, const std::string& pName, platform::Vec2 pSize);
    static Node& Title(Node& pPanel, const std::string& pName, const std::string& pText);
    // A text centred horizontally, `pY` below the parent's top.
    static Node& Text(Node& pParent, const std::string& pName, float pY, platform::Vec2 pSize,
                      float pFontSize);
    // A button centred horizontally, `pY` below the parent's top.
    static Node& Button(Node& pParent, const std::string& pName, const std::string& pText, float pY,
                        platform::Vec2 pSize, Color pColor, std::function<void()> pOnPress);
    static Node& CloseButton(Node& pPanel, const std::string& pName, std::function<void()> pOnPress);
    // A full-canvas node that swallows touches without doing anything.
    static Node& TouchBlocker(Node& pParent, const std::string& pName, Color pColor);

    static constexpr Color kPanelColor = Color::Rgb(0xFFF8EC);
    static constexpr Color kInkColor = Color::Rgb(0x3C2A1A);
    static constexpr Color kGreen = Color::Rgb(0x38D436);
    static constexpr Color kBlue = Color::Rgb(0x38A6BE);
    static constexpr Color kGrey = Color::Rgb(0x9A9A9A);
    static constexpr Color kRed = Color::Rgb(0xE04B3A);
};

}  // namespace ferro::ui
