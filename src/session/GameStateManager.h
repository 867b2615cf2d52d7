#pragma once
#include <functional>

namespace ferro::scene {
class WorldScene;
}

namespace ferro::session {

// The world scene's answer to the operating system: pause, focus and quit notices funnel into
// CheckResume, which saves everything on leaving and looks for idle earnings on return. Parts of
// the game that are not built yet, or that live in the interface, plug into the hooks below;
// an empty hook is skipped.
class GameStateManager {
  public:
    static constexpr const char* kTypeName = "GameStateManager";
    using Hook = std::function<void()>;

    explicit GameStateManager(scene::WorldScene& pWorld) : world_(pWorld) {}

    // False from the first leaving notice until the first return.
    bool _resumed = true;
    // False only between leaving while an advert plays and the next return.
    bool calculateIdle = true;
    // Set once a prestige has written the world's fresh record: the old world is never saved again.
    bool switching = false;

    // Device reminders: made on leaving when notifications are on, withdrawn on every return.
    Hook scheduleNotifications;
    Hook cancelNotifications;
    // Runs first whenever the idle timer is loaded: hides the cash pirate button and arms its delay.
    Hook setFloatingRV;
    // Re-checks every booster on return.
    Hook checkBoosters;
    // Save-all writes these after the central records, in this order. The tutorials hook is
    // only set when the world has a tutorial manager; without one save-all writes the tutorial
    // record that the saves keep.
    // Runs first: rewards still flying to their counters are credited before anything is written.
    Hook payPendingRewards;
    Hook saveAchievements;
    Hook saveSkills;
    Hook saveManagers;
    Hook saveTutorials;

    // Between the world's two start-up phases: the world is not loaded yet, so this first load of
    // the idle timer opens no popup.
    void Awake();

    // Everything, as one store batch so that it lands all together or not at all.
    void SaveAll();
    void CheckResume(bool pResume);
    void LoadIdleTimer();
    void SetIdleTimer();
    void ScheduleNotifications();

    // The operating system's notices.
    void OnPause(bool pPaused) { CheckResume(!pPaused); }
    void OnFocus(bool pFocused);
    void OnQuit() { CheckResume(false); }

  private:
    scene::WorldScene& world_;
};

}  // namespace ferro::session
