#pragma once
#include <cstdint>
#include <functional>

namespace ferro::ui {

// Whether a rewarded advert can be shown, kept current for a panel with advert buttons: it
// listens from the panel's opening to the end of its closing animation.
class AdvertWatch {
  public:
    AdvertWatch() = default;
    AdvertWatch(const AdvertWatch&) = delete;
    AdvertWatch& operator=(const AdvertWatch&) = delete;
    ~AdvertWatch() { Stop(); }

    // Reads the availability now; then pOnChange runs whenever it changes, until Stop.
    void Listen(std::function<void()> pOnChange);
    void Stop();
    bool available() const { return available_; }

  private:
    bool available_ = false;
    std::uint64_t handle_ = 0;
    std::function<void()> onChange_;
};

}  // namespace ferro::ui
