#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/TimeSpan.h"

namespace ferro::ui {

// The door to the device's local-notification service ("MobileNotificationsManager"): lives for
// the whole run. The game hands it the reminder schedule on leaving and withdraws it on return.
// This base delivers nothing, asks for no permission and cancels nothing; a phone frontend
// derives from it to reach the real service.
class NotificationsDevice {
public:
    static constexpr const char* kTypeName = "MobileNotificationsManager";

    virtual ~NotificationsDevice() = default;

    bool iOSPermission = true;

    virtual void RequestPermission(std::function<void(bool)> /*pCallback*/) {}
    virtual void CancelAll() {}
    // `pDelay` counts from now.
    virtual void MakeNotification(const std::string& /*pTitle*/, const std::string& /*pText*/,
                                  core::TimeSpan /*pDelay*/) {}
};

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
    void MakeNotification(const std::string& pTitle, const std::string& pText, core::TimeSpan pDelay) override {
        pending.push_back({pTitle, pText, pDelay});
    }

    std::vector<Scheduled> pending;
    int cancelCount = 0;
};

}  // namespace ferro::ui
