/*
 * Checks both kinds of notification: reminders handed to the device for the time after the player
 * leaves, and toasts and a button shown inside the HUD. The schedule tests compare the output of
 * Make directly, then follow it through ScheduleOnLeaving into a recording device and out again
 * with CancelOnReturn. The toast tests build a HudWorld, feed messages in through the rules'
 * pending list or MakeNotification, and step time by hand, so an outcome depends on the seconds
 * run and not on a real clock. The button test changes the factory's offer and reads the result
 * one frame later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "factories/IdleEarnings.h"
#include "ui/NotificationsDevice.h"
#include "ui/NotificationsManager.h"
#include "ui/NotificationsSchedule.h"
#include "ui/RecordingNotificationsDevice.h"

namespace ferro::ui {
namespace {

using hudtest::HudWorld;

// Delays are compared as whole ticks, so an expected value must match exactly and no tolerance
// hides a rounding error.
constexpr std::int64_t kMinute = core::TimeSpan::kTicksPerMinute;
constexpr std::int64_t kDay = core::TimeSpan::kTicksPerDay;

TEST(NotificationsSchedule, ElevenRemindersInOrder) {
    struct Row {
        const char* title;
        const char* text;
        std::int64_t ticks;
    };
    const std::vector<Row> expected = {
        {"Idle Cash full!", "Collect your Idle Cash", 120 * kMinute},
        {"Idle Cash!", "Invest your Idle Cash", 240 * kMinute},
        {"Hey boss!", "Let's produce awesome things!", 1 * kDay},
        {"Hey boss!", "Discover new worlds!", 2 * kDay},
        {"Hey boss!", "Let's produce awesome things!", 3 * kDay},
        {"Hey boss!", "Let's produce awesome products!", 4 * kDay},
        {"Hey boss!", "Boost your production!", 5 * kDay},
        {"Come back!", "Your factories need you!", 7 * kDay},
        {"Come back!", "Your factories need you!", 10 * kDay},
        {"Come back!", "Your factories need you!", 14 * kDay},
        {"Hi boss!", "We need your help!", 21 * kDay},
    };
    // With an idle length of 120 minutes the first reminder comes at 120 and the second at twice
    // that, 240. The other nine are fixed numbers of days.
    const auto reminders = NotificationsSchedule::Make(120);
    // The sizes must agree before the loop, because it indexes both lists with the same i.
    ASSERT_EQ(reminders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reminders[i].title, expected[i].title);
        EXPECT_EQ(reminders[i].text, expected[i].text);
        EXPECT_EQ(reminders[i].delay.Ticks(), expected[i].ticks);
    }
}

TEST(NotificationsSchedule, IdleLengthMovesTheFirstTwo) {
    struct Case {
        double length;
        std::int64_t first, second;
    };
    // The second case has half a minute in it: 90.5 minutes are 5430 seconds, at 10,000,000 ticks
    // each, and doubled they give exactly 181 minutes. A length cut to whole minutes on the way
    // would fail here.
    for (const Case& c :
         {Case{240, 240 * kMinute, 480 * kMinute}, Case{90.5, 5430LL * 10'000'000, 181 * kMinute}}) {
        SCOPED_TRACE(c.length);
        const auto reminders = NotificationsSchedule::Make(c.length);
        EXPECT_EQ(reminders[0].delay.Ticks(), c.first);
        EXPECT_EQ(reminders[1].delay.Ticks(), c.second);
        // The third reminder stays at one day even when the second has moved to eight hours.
        EXPECT_EQ(reminders[2].delay.Ticks(), kDay);
    }
}

TEST(NotificationsSchedule, LeavingHandsTheScheduleToTheDeviceUnlessSwitchedOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        HudWorld h;
        RecordingNotificationsDevice device;
        h.w.app.permanent().Place<NotificationsDevice>(device);
        // The idle-length skill pays four hours: the first reminder waits for them.
        struct LongIdle : core::SkillFactors {
            double idleCashLength_1() const override { return 240; }
        };
        auto& skills = h.w.app.activeScene()->Add<LongIdle>();
        // Add registers the object under its own type, LongIdle. Placing it again as SkillFactors
        // lets code that asks for the base type find this override.
        h.w.app.activeScene()->Place<core::SkillFactors>(skills);
        h.w.game->useNotifications = on;

        NotificationsSchedule::ScheduleOnLeaving();
        if (!on) {
            EXPECT_TRUE(device.pending.empty());
        } else {
            // Stops the test when the count is wrong, since the lines below read elements 0 and
            // 10.
            ASSERT_EQ(device.pending.size(), 11u);
            EXPECT_EQ(device.pending[0].title, "Idle Cash full!");
            EXPECT_EQ(device.pending[0].delay.Ticks(), 240 * kMinute);
            EXPECT_EQ(device.pending[10].text, "We need your help!");
        }
        // Cancelling does not depend on the switch: the device gets one cancel call in both
        // rounds, even when nothing was scheduled.
        NotificationsSchedule::CancelOnReturn();
        EXPECT_TRUE(device.pending.empty());
        EXPECT_EQ(device.cancelCount, 1);
        // The device is declared after the world and so is destroyed before it. Its registration
        // has to go first, or the app would keep referring to a dead object.
        h.w.app.permanent().Remove<NotificationsDevice>(device);
    }
}

TEST(NotificationsToasts, RulesMessagesBecomeToastsThatLeaveAfterThreeSeconds) {
    HudWorld h;
    NotificationsManager& notices = h.hud->notifications();
    h.pending->Notify("New Factory\navailable");
    h.pending->Notify("New World\nunlocked");
    // A single frame empties the rules' pending list and turns both messages into toasts. Notify
    // is given only a text, so the icons checked below follow from the wording.
    h.Frame(0.01f);
    EXPECT_TRUE(h.pending->notifications.empty());
    ASSERT_EQ(notices.allNotifications.size(), 2u);
    EXPECT_EQ(notices.allNotifications[0].icon, NOTIFICATIONICON::FACTORYUNLOCK);
    EXPECT_EQ(notices.allNotifications[1].icon, NOTIFICATIONICON::WORLD);
    // The nodes are kept because the entries in allNotifications are gone by the end, while the
    // test still reads the first node's visibility and position.
    Node* first = notices.allNotifications[0].node;
    Node* second = notices.allNotifications[1].node;
    EXPECT_EQ(first->FindOrNull("Text")->text, "New Factory\navailable");
    EXPECT_TRUE(first->visible);

    // Each glides to its slot, the second one slot to the left.
    h.Run(NotificationsManager::kToastSlotSeconds + 0.02);
    EXPECT_FLOAT_EQ(first->offset.x, notices.beginPosition.x);
    EXPECT_FLOAT_EQ(second->offset.x, notices.beginPosition.x - notices.width);

    // Together with the frames before it this makes 0.01 + 0.02 + 3.0 - 0.05 = 2.98 seconds, just
    // short of the three a toast stays.
    h.Run(3.0 - NotificationsManager::kToastSlotSeconds - 0.05);
    EXPECT_EQ(notices.allNotifications.size(), 2u);
    // Passes the three second mark and then allows the whole glide out, with 0.02 seconds to
    // spare. After that the node is hidden and back at its start position.
    h.Run(0.05 + NotificationsManager::kToastOutSeconds + 0.02);
    EXPECT_TRUE(notices.allNotifications.empty());
    EXPECT_FALSE(first->visible);
    EXPECT_FLOAT_EQ(first->offset.x, notices.startPosition.x);
}

TEST(NotificationsToasts, AnOpenPopUpHoldsTheToastUntilItCloses) {
    HudWorld h;
    NotificationsManager& notices = h.hud->notifications();
    h.popups->MakePopUp("ShopPopUp", POPUPANIMATION::NONE, true, true);
    notices.MakeNotification("Prestige\navailable", NOTIFICATIONICON::PRESTIGE);
    // Ten seconds is far more than a toast's three, so it can only still be there because its time
    // does not run while the popup is open.
    h.Run(10);
    EXPECT_EQ(notices.allNotifications.size(), 1u);
    h.popups->RemovePopUps();
    // The full three seconds are still due after the popup closes: at 2.9 the toast remains, and
    // at 3.6 it has also finished gliding out.
    h.Run(2.9);
    EXPECT_EQ(notices.allNotifications.size(), 1u);
    h.Run(0.7);
    EXPECT_TRUE(notices.allNotifications.empty());
}

TEST(NotificationsToasts, ConfiguredKindsFireOnceOthersAlways) {
    HudWorld h;
    NotificationsManager& notices = h.hud->notifications();
    // The second field is the fired mark, false for not yet shown. The first WORLD toast sets it
    // and the second is dropped, while PRESTIGE has no entry and so passes both times, which makes
    // three toasts from four calls.
    notices.notificationConfigs = {{NOTIFICATIONICON::WORLD, false}};
    notices.MakeNotification("New World\nunlocked", NOTIFICATIONICON::WORLD);
    notices.MakeNotification("New World\nunlocked", NOTIFICATIONICON::WORLD);
    notices.MakeNotification("Prestige\navailable", NOTIFICATIONICON::PRESTIGE);
    notices.MakeNotification("Prestige\navailable", NOTIFICATIONICON::PRESTIGE);
    std::vector<NOTIFICATIONICON> shown;
    for (const auto& toast : notices.allNotifications) shown.push_back(toast.icon);
    EXPECT_EQ(shown, (std::vector<NOTIFICATIONICON>{NOTIFICATIONICON::WORLD, NOTIFICATIONICON::PRESTIGE,
                                                    NOTIFICATIONICON::PRESTIGE}));
    EXPECT_TRUE(notices.notificationConfigs[0].fired);
}

TEST(NotificationsButtons, FactoryUnlockButtonWhileAnOfferIsShown) {
    HudWorld h;
    Node& button = h.Find("FactoryUnlockButton");
    factories::FactoryController& factory = *h.w.world.factories[0];
    h.area->allFactoryConfigs = h.w.world.allFactoryConfigs;
    h.Frame(0.01f);
    EXPECT_FALSE(button.visible);
    // The offer and the area's marker are switched together, as a pair. The button and the
    // unlockFactory pointer follow on the next frame, and the pointer returns to null when the
    // offer ends, so it must not be used while the button is hidden.
    factory.view.offerVisible = true;
    h.area->nextFactoryMarkerVisible = true;
    h.Frame(0.01f);
    EXPECT_TRUE(button.visible);
    EXPECT_EQ(h.hud->notifications().unlockFactory, &factory);
    factory.view.offerVisible = false;
    h.area->nextFactoryMarkerVisible = false;
    h.Frame(0.01f);
    EXPECT_FALSE(button.visible);
    EXPECT_EQ(h.hud->notifications().unlockFactory, nullptr);
}

}  // namespace
}  // namespace ferro::ui
