#pragma once
#include "ui/Color.h"

namespace ferro::ui {

// How a text is set: size, colour, alignment and weight.
enum class TEXTALIGN { LEFT, CENTER, RIGHT };

struct TextStyle {
    float fontSize = 48;  // canvas units
    Color color = Color::Rgb(0xFFFFFF);
    TEXTALIGN align = TEXTALIGN::CENTER;
    bool bold = false;
};

}  // namespace ferro::ui
