#include "persistence/MyTimer.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/App.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/RecordJson.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

namespace {

using nlohmann::json;

// The record and its start moment in local time, or false with the reason it is unreadable.
bool ReadRecord(const std::string& pText, std::int64_t pUtcOffsetNow, Timer& pRecord, std::int64_t& pStart,
                std::string& pReason, std::vector<platform::JsonReader::Replaced>* pReplaced = nullptr) {
    if (!Timer::FromJson(pText, pRecord, pReason, pReplaced)) return false;
    platform::JsonReader read("", pReason);
    if (pRecord.dateTime.empty()) return read.Fail("/dateTime", "missing or empty");
    if (!DateTimeStamp::TryParse(pRecord.dateTime, pUtcOffsetNow, pStart))
        return read.Expected("/dateTime", "a date-time stamp", json(pRecord.dateTime));
    return true;
}

}  // namespace

std::string Timer::ToJson() const {
    nlohmann::ordered_json j;
    j["dateTime"] = dateTime;
    j["duration"] = duration;
    j["startDuration"] = startDuration;
    j["skippedCoins"] = skippedCoins;
    j["skippedAds"] = skippedAds;
    j["counter"] = counter;
    return RecordJson::Write(j);
}

bool Timer::FromJson(const std::string& pText, Timer& pRecord, std::string& pReason,
                     std::vector<platform::JsonReader::Replaced>* pReplaced) {
    platform::JsonReader read("", pReason);
    read.CollectReplaced(pReplaced);
    json j;
    if (!read.ParseObject(pText, j)) return false;
    Timer r;
    if (!read.Text(j, "", "dateTime", r.dateTime, false, false) ||
        !read.RecordNumber(j, "", "duration", r.duration) ||
        !read.RecordNumber(j, "", "startDuration", r.startDuration) ||
        !read.RecordInt(j, "", "skippedCoins", r.skippedCoins) ||
        !read.RecordInt(j, "", "skippedAds", r.skippedAds) || !read.RecordInt(j, "", "counter", r.counter))
        return false;
    pRecord = std::move(r);
    return true;
}

MyTimer::MyTimer(std::string pName, Action pCallBack, Action pUpdateCallBack)
    : _name(std::move(pName)), _callBack(std::move(pCallBack)), _updateCallBack(std::move(pUpdateCallBack)) {
    core::App& app = *core::App::Current();
    platform::KeyValueStore& store = app.store();
    if (!store.HasKey(_name)) return;

    Timer record;
    std::int64_t start = 0;
    std::string reason;
    if (!ReadRecord(store.GetString(_name), app.clock().UtcOffsetTicks(), record, start, reason)) {
        store.DeleteKey(_name);
        app.log().Warning("LoadTimer Exception: " + reason);
        return;
    }
    _timer = std::move(record);
    _dateTime = start;
    _duration = _timer->duration;
    Measure();
    if (_timeLeft > 0) Subscribe();
    _isLoaded = true;
}

MyTimer::~MyTimer() {
    Unsubscribe();
}

void MyTimer::SetTimer(double pMinutes, bool pAdd) {
    const platform::Clock& clock = core::App::Current()->clock();
    const std::int64_t offset = clock.UtcOffsetTicks();
    const std::int64_t now = clock.UtcNowTicks() + offset;
    if (!DateTimeStamp::IsInRange(now, offset))
        core::App::Current()->log().Warning(_name +
                                            ": the clock stands outside the years 1 to 9999; the "
                                            "timer's start is saved at the nearest end");
    _dateTime = now;
    // What is left is carried over and the whole sum counts from now.
    if (pAdd && _timeLeft > 0) pMinutes = _timeLeft + pMinutes;

    Timer record;
    record.dateTime = DateTimeStamp::ToText(now, offset);
    record.duration = pMinutes;
    record.startDuration = pMinutes;
    _timer = std::move(record);
    _duration = pMinutes;
    Save();
    _isLoaded = true;

    const std::uint64_t generation = ++generation_;
    UpdateTimer();
    // A timer that expired inside the call has run its completion already; putting it on the tick
    // would run the completion a second time on the next frame. A handler that deleted or
    // restarted the timer has taken care of it.
    if (generation == generation_ && _timeLeft > 0) Subscribe();
}

void MyTimer::ReduceTime(double pMinutes) {
    if (!_timer) return;
    // An expired timer has completed once already and must not complete again.
    const bool wasRunning = IsRunning();
    _timer->duration -= pMinutes;
    _duration -= pMinutes;
    Save();
    if (wasRunning) UpdateTimer();
}

void MyTimer::SetCounter(int pValue) {
    if (!_timer) return;
    _timer->counter = pValue;
    Save();
}

int MyTimer::GetCounter() const {
    return _timer ? _timer->counter : 0;
}

void MyTimer::Delete() {
    ++generation_;
    Unsubscribe();
    core::App::Current()->store().DeleteKey(_name);
    _isLoaded = false;
    _timer.reset();
}

void MyTimer::UpdateTimer() {
    // Without a record there is nothing to measure, and a deleted timer must stay silent.
    if (!_isLoaded) return;
    Measure();
    if (_timeLeft <= 0) {
        const std::uint64_t generation = generation_;
        if (_callBack) _callBack();
        if (generation == generation_) Unsubscribe();
    } else if (_updateCallBack) {
        _updateCallBack();
    }
}

double MyTimer::GetPercentFinishedStart() const {
    if (!IsLoadedAndRunning() || !_timer || _timer->startDuration == 0) return 1;
    return _timeLeft / _timer->startDuration;
}

bool MyTimer::CheckRecord(const std::string& pText, std::string& pReason) {
    Timer record;
    std::int64_t start = 0;
    std::vector<platform::JsonReader::Replaced> replaced;
    if (!ReadRecord(pText, 0, record, start, pReason, &replaced)) return false;
    if (replaced.empty()) return true;
    pReason = platform::JsonReader::DescribeReplaced(replaced);
    return false;
}

void MyTimer::Measure() {
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    _timeSince = static_cast<double>(now - _dateTime) / static_cast<double>(platform::kTicksPerMinute);
    _timeLeft = _duration - _timeSince;
}

void MyTimer::Save() {
    if (!_timer) return;
    // A duration that left the finite range is held at its end, so the record reads back.
    _timer->duration = RecordJson::HeldFinite(_timer->duration, _name, "duration");
    _timer->startDuration = RecordJson::HeldFinite(_timer->startDuration, _name, "startDuration");
    _duration = _timer->duration;
    core::App::Current()->store().SetString(_name, _timer->ToJson());
}

void MyTimer::Subscribe() {
    TimerManager::SubscribeUpdate(subscription_, *this);
}

void MyTimer::Unsubscribe() {
    TimerManager::Unsubscribe(subscription_);
}

}  // namespace ferro::persistence
