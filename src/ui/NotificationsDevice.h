#pragma once
#include <functional>
#include <string>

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

}  // namespace ferro::ui
