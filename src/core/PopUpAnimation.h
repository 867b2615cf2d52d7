#pragma once

namespace ferro::core {

// How a popup comes on screen. The rules ask for one and the interface plays it.
enum class POPUPANIMATION { NONE = 0, SLIDEBOTTOM = 1, TWIST = 2 };

}  // namespace ferro::core
