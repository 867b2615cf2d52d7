#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace ferro::platform {

std::int64_t SystemClock::UtcNowTicks() const {
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + since / 100;
}

std::int64_t SystemClock::UtcOffsetTicks() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    // Both broken-down times read back as if they were local; their difference is the offset.
    local.tm_isdst = 0;
    utc.tm_isdst = 0;
    const double seconds = std::difftime(std::mktime(&local), std::mktime(&utc));
    return static_cast<std::int64_t>(seconds) * kTicksPerSecond;
}

}  // namespace ferro::platform
