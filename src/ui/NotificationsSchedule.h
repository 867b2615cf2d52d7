#pragma once
#include <string>
#include <vector>

#include "core/TimeSpan.h"

namespace ferro::ui {

class NotificationsDevice;

// The reminders handed to the device when the player leaves: the first falls when idle earnings
// stop growing, the rest call the player back over the following three weeks.
class NotificationsSchedule {
  public:
    struct Reminder {
        std::string title;
        std::string text;
        core::TimeSpan delay;
    };

    // `pIdleCashLengthMinutes` is how long idle earnings keep growing (the idle-length skill).
    static std::vector<Reminder> Make(double pIdleCashLengthMinutes);
    static void Deliver(NotificationsDevice& pDevice, double pIdleCashLengthMinutes);

    // What leaving the game schedules: nothing when the player switched notifications off. The
    // idle length comes from the scene's idle panel (its default without one); the device is the
    // app's permanent one, when there is one.
    static void ScheduleOnLeaving();
    // Every return withdraws what is still pending.
    static void CancelOnReturn();
};

}  // namespace ferro::ui
