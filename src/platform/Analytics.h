#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/RecordedHistory.h"

namespace ferro::platform {

// Outward analytics events (name and text parameters). Nothing is sent anywhere from this
// machine; the recording sink lets tests and the sim see what would have been reported.
class AnalyticsSink {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    virtual ~AnalyticsSink() = default;
    virtual void SendEvent(const std::string& pName, const Params& pParams) = 0;
};

class RecordingAnalytics : public AnalyticsSink {
  public:
    struct Sent {
        std::string name;
        Params params;
    };
    void SendEvent(const std::string& pName, const Params& pParams) override {
        RecordRecent(events, Sent{pName, pParams});
    }
    std::vector<Sent> events;
};

}  // namespace ferro::platform
