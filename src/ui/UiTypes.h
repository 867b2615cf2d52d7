#pragma once
// The interface's small value types at once: canvas rectangles, colours, icons and text styles.
#include "ui/Color.h"
#include "ui/Icon.h"
#include "ui/Rect.h"
#include "ui/TextStyle.h"
