#include "session/GameStateManager.h"

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "persistence/SaveGameManager.h"
#include "platform/KeyValueStore.h"
#include "scene/WorldScene.h"
#include "services/AdsManager.h"

namespace ferro::session {

using persistence::SaveGameManager;

namespace {
void Run(const GameStateManager::Hook& pHook) {
    if (pHook) pHook();
}
}  // namespace

void GameStateManager::Awake() {
    calculateIdle = true;
    LoadIdleTimer();
    world_.game().SetGlobalPulse(true);
}

void GameStateManager::SaveAll() {
    core::App* app = core::App::Current();
    if (app == nullptr || switching) return;
    platform::StoreBatch batch(app->store());
    Run(payPendingRewards);
    SetIdleTimer();
    SaveGameManager& saves = world_.saves();
    saves.SaveWorld();
    saves.SaveGeneral();
    saves.SaveSettings();
    Run(saveAchievements);
    Run(saveSkills);
    Run(saveManagers);
    // Without a tutorial manager the saves' own tutorial record keeps the one-off flags.
    if (saveTutorials)
        saveTutorials();
    else
        saves.SaveTutorial();
}

void GameStateManager::CheckResume(bool pResume) {
    if (pResume == _resumed) return;
    _resumed = pResume;
    // The world stands still for exactly the time that the idle panel pays for: from the save
    // on leaving to the idle check on return.
    world_.timeScale = pResume ? 1.0f : 0.0f;
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    const core::GameManager& game = world_.game();
    if (pResume) {
        Run(cancelNotifications);
        if (calculateIdle)
            LoadIdleTimer();
        else
            calculateIdle = true;
        if (game.useMusic) app->audio().SetMusicMuted(false);
        if (game.useSound) app->audio().SetBusMuted("SFX", false);
        Run(checkBoosters);
        return;
    }
    if (game.useNotifications) ScheduleNotifications();
    SaveAll();
    // An advert takes the focus from the game; coming back from it is no return from an absence.
    const services::AdsManager* ads = app->permanent().Find<services::AdsManager>();
    if (ads != nullptr && ads->isShowingAds) calculateIdle = false;
    app->audio().SetMusicMuted(true);
    app->audio().SetBusMuted("SFX", true);
}

void GameStateManager::LoadIdleTimer() {
    Run(setFloatingRV);
    world_.LoadIdleTimer();
}

void GameStateManager::SetIdleTimer() {
    world_.SetIdleTimer();
}

void GameStateManager::ScheduleNotifications() {
    Run(scheduleNotifications);
}

void GameStateManager::OnFocus(bool pFocused) {
    CheckResume(pFocused);
}

}  // namespace ferro::session
