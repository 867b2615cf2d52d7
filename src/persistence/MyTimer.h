#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "persistence/TimerManager.h"
#include "persistence/TimerRecords.h"

namespace ferro::persistence {

// A countdown in minutes measured on the device clock, so it keeps running while the game is
// closed. The record under `_name` holds the start moment and the duration.
class MyTimer {
  public:
    using Action = std::function<void()>;

    // Loads the record under the key. A timer that ran out while the game was closed loads as
    // expired and calls neither handler; its owner looks at `IsLoadedAndRunning`.
    explicit MyTimer(std::string pName, Action pCallBack = nullptr, Action pUpdateCallBack = nullptr);
    ~MyTimer();
    MyTimer(const MyTimer&) = delete;
    MyTimer& operator=(const MyTimer&) = delete;

    // Starts the timer now. With `pAdd` the minutes still left are carried over on top.
    void SetTimer(double pMinutes, bool pAdd);
    void ReduceTime(double pMinutes);
    // The owner's free number in the record. Only meaningful while a record exists.
    void SetCounter(int pValue);
    int GetCounter() const;
    // Stops the timer and removes its key; the last measured values stay readable.
    void Delete();
    void UpdateTimer();

    bool IsLoaded() const { return _isLoaded; }
    bool IsRunning() const { return _timeSince < _duration; }
    bool IsLoadedAndRunning() const { return IsLoaded() && IsRunning(); }
    // The fraction still to run, 1 at the start. Above 1 after the clock was set back.
    double GetPercentFinishedStart() const;

    // True when the text is a readable record of this timer, else false with a one-line reason.
    static bool CheckRecord(const std::string& pText, std::string& pReason);

    std::string _name;
    std::optional<Timer> _timer;
    std::int64_t _dateTime = 0;  // start moment, local ticks
    double _duration = 0;
    double _timeSince = 0;
    double _timeLeft = 0;
    bool _isLoaded = false;
    Action _callBack;
    Action _updateCallBack;

  private:
    void Measure();
    void Save();
    void Subscribe();
    void Unsubscribe();

    TimerManager::Subscription subscription_;
    // Advanced by every reset and deletion, so that code after a handler can tell whether the
    // handler started or deleted this timer in the meantime.
    std::uint64_t generation_ = 0;
};

}  // namespace ferro::persistence
