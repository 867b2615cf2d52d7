#pragma once
#include <string>
#include <vector>

#include "core/TimeSpan.h"
#include "ui/NotificationsDevice.h"

namespace ferro::ui {

// Keeps what was scheduled, for the sim and the tests; a cancel drops everything pending.
class RecordingNotificationsDevice : public NotificationsDevice {
  public:
    struct Scheduled {
        std::string title;
        std::string text;
        core::TimeSpan delay;
    };

    void CancelAll() override {
        pending.clear();
        ++cancelCount;
    }
    void MakeNotification(const std::string& pTitle, const std::string& pText,
                          core::TimeSpan pDelay) override {
        pending.push_back({pTitle, pText, pDelay});
    }

    std::vector<Scheduled> pending;
    int cancelCount = 0;
};

}  // namespace ferro::ui
