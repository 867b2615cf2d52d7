/*
 * Turns the player's leaving and returning into device reminders. Leaving finds the app's
 * permanent device, checks the player's setting, reads the idle length from the skills, and passes
 * the list built by Make to the device one reminder at a time. Returning cancels everything
 * through the same device. Nothing is stored here between the two calls.
 */
#include "ui/NotificationsSchedule.h"

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "ui/NotificationsDevice.h"

namespace ferro::ui {

namespace {
NotificationsDevice* Device() {
    core::App* app = core::App::Current();
    return app != nullptr ? app->permanent().Find<NotificationsDevice>() : nullptr;
}
}  // namespace

// The first two delays follow the idle length and the rest are fixed. With 120 minutes they fall
// after 2 and 4 hours; above 720 minutes the second one falls after the one-day reminder, so the
// list is not always in time order.
std::vector<NotificationsSchedule::Reminder> NotificationsSchedule::Make(double pIdleCashLengthMinutes) {
    using core::TimeSpan;
    const char* boss = "Hey boss!";
    const char* back = "Come back!";
    const char* needYou = "Your factories need you!";
    return {
        {"Idle Cash full!", "Collect your Idle Cash", TimeSpan::FromMinutes(pIdleCashLengthMinutes)},
        {"Idle Cash!", "Invest your Idle Cash", TimeSpan::FromMinutes(2 * pIdleCashLengthMinutes)},
        {boss, "Let's produce awesome things!", TimeSpan::FromDays(1)},
        {boss, "Discover new worlds!", TimeSpan::FromDays(2)},
        {boss, "Let's produce awesome things!", TimeSpan::FromDays(3)},
        {boss, "Let's produce awesome products!", TimeSpan::FromDays(4)},
        {boss, "Boost your production!", TimeSpan::FromDays(5)},
        {back, needYou, TimeSpan::FromDays(7)},
        {back, needYou, TimeSpan::FromDays(10)},
        {back, needYou, TimeSpan::FromDays(14)},
        {"Hi boss!", "We need your help!", TimeSpan::FromDays(21)},
    };
}

void NotificationsSchedule::Deliver(NotificationsDevice& pDevice, double pIdleCashLengthMinutes) {
    for (const Reminder& reminder : Make(pIdleCashLengthMinutes))
        pDevice.MakeNotification(reminder.title, reminder.text, reminder.delay);
}

void NotificationsSchedule::ScheduleOnLeaving() {
    NotificationsDevice* device = Device();
    if (device == nullptr) return;
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    // A missing game manager counts as permission; only an existing one with the setting off stops
    // the reminders.
    if (game != nullptr && !game->useNotifications) return;
    Deliver(*device, core::Skills().idleCashLength_1());
}

// The setting is not consulted here, so reminders made before the player switched notifications
// off are withdrawn too.
void NotificationsSchedule::CancelOnReturn() {
    if (NotificationsDevice* device = Device()) device->CancelAll();
}

}  // namespace ferro::ui
