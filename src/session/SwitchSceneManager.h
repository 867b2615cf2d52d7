#pragma once

namespace ferro::session {

// Where the next world scene goes: kept for the whole run, never stored. The world switch and the
// prestige set it; the next world start reads it. `prestige` is 1 after every application start
// until the next prestige.
class SwitchSceneManager {
  public:
    static constexpr const char* kTypeName = "SwitchSceneManager";

    int world = 1;
    int level = 1;
    int prestige = 1;
    bool prestigeUpgrade = false;
};

}  // namespace ferro::session
