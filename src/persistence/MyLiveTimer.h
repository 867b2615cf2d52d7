#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "persistence/TimerManager.h"
#include "persistence/TimerRecords.h"

namespace ferro::persistence {

// A countdown in minutes of running game: it only moves on the tick, by the frame time, and twice
// as fast while the speed booster runs. The minutes left are written to `_name` every frame (a
// store in memory only may hold the number and make the text when it is read).
class MyLiveTimer {
  public:
    using Action = std::function<void()>;

    // Loads the record under the key. A countdown that had already run out completes here, so
    // the completion handler may run inside the constructor.
    explicit MyLiveTimer(std::string pName, Action pCallBack = nullptr, Action pUpdateCallBack = nullptr);
    ~MyLiveTimer();
    MyLiveTimer(const MyLiveTimer&) = delete;
    MyLiveTimer& operator=(const MyLiveTimer&) = delete;

    void SetTimer(double pMinutes);
    // Stops the countdown and removes the key. The record stays held until the next `SetTimer`.
    void Delete();
    void UpdateTimer();

    bool IsLoaded() const { return _timer.has_value(); }
    bool IsRunning() const { return _timer && _timer->startDuration > 0; }
    bool IsLoadedAndRunning() const { return IsLoaded() && IsRunning(); }

    // True when the text is a readable record of this timer, else false with a one-line reason.
    static bool CheckRecord(const std::string& pText, std::string& pReason);

    std::string _name;
    std::optional<LiveTimer> _timer;
    Action _callBack;
    Action _updateCallBack;

  private:
    void Subscribe();
    void Unsubscribe();
    // The minutes left into `_name`.
    void WriteRecord();

    TimerManager::Subscription subscription_;
    std::uint64_t generation_ = 0;
    std::string text_;  // reused by the per-frame write
};

}  // namespace ferro::persistence
