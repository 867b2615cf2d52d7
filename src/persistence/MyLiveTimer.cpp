#include "persistence/MyLiveTimer.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/App.h"
#include "core/Bonuses.h"
#include "persistence/RecordJson.h"
#include "persistence/RecordNumberText.h"
#include "platform/JsonReader.h"

namespace ferro::persistence {

namespace {

using nlohmann::json;

// The shortest text that reads back as the same double, in JSON's number form.
void AppendNumber(double pValue, std::string& pText) {
    // Never reached through SetTimer, which holds the minutes finite; a reader refuses no text.
    if (!std::isfinite(pValue)) pValue = std::isnan(pValue) ? 0 : std::copysign(DBL_MAX, pValue);
    const std::size_t start = pText.size();
    AppendRecordNumber(pValue, pText);
    if (pText.find_first_of(".e", start) == std::string::npos) pText += ".0";
}

}  // namespace

std::string LiveTimer::ToJson() const {
    std::string text;
    WriteJson(text);
    return text;
}

void LiveTimer::WriteJson(std::string& pText) const {
    WriteJsonOf(startDuration, pText);
}

void LiveTimer::WriteJsonOf(double pStartDuration, std::string& pText) {
    pText.assign("{\"startDuration\":");
    AppendNumber(pStartDuration, pText);
    pText += '}';
}

bool LiveTimer::FromJson(const std::string& pText, LiveTimer& pRecord, std::string& pReason,
                         std::vector<platform::JsonReader::Replaced>* pReplaced) {
    platform::JsonReader read("", pReason);
    read.CollectReplaced(pReplaced);
    json j;
    LiveTimer r;
    if (!read.ParseObject(pText, j) || !read.RecordNumber(j, "", "startDuration", r.startDuration))
        return false;
    pRecord = r;
    return true;
}

MyLiveTimer::MyLiveTimer(std::string pName, Action pCallBack, Action pUpdateCallBack)
    : _name(std::move(pName)), _callBack(std::move(pCallBack)), _updateCallBack(std::move(pUpdateCallBack)) {
    core::App& app = *core::App::Current();
    platform::KeyValueStore& store = app.store();
    if (!store.HasKey(_name)) return;

    LiveTimer record;
    std::string reason;
    if (!LiveTimer::FromJson(store.GetString(_name), record, reason)) {
        // As with the wall-clock timers the unreadable record goes; the store keeps a copy.
        store.DeleteKey(_name);
        app.log().Warning("LoadLiveTimer Exception: " + _name + ": " + reason);
        return;
    }
    _timer = record;
    // A countdown that ran out before the game closed completes now.
    if (_timer->startDuration > 0)
        Subscribe();
    else
        UpdateTimer();
}

MyLiveTimer::~MyLiveTimer() {
    Unsubscribe();
}

void MyLiveTimer::SetTimer(double pMinutes) {
    _timer = LiveTimer{RecordJson::HeldFinite(pMinutes, _name, "startDuration")};
    WriteRecord();
    const std::uint64_t generation = ++generation_;
    UpdateTimer();
    if (generation == generation_) Subscribe();
}

void MyLiveTimer::Delete() {
    ++generation_;
    Unsubscribe();
    core::App::Current()->store().DeleteKey(_name);
}

void MyLiveTimer::UpdateTimer() {
    if (!_timer) return;
    const double divisor = core::Boosters().IsSpeedActive() ? 30.0 : 60.0;
    _timer->startDuration -= static_cast<double>(TimerManager::FrameSeconds()) / divisor;

    const std::uint64_t generation = generation_;
    if (_timer->startDuration <= 0) {
        // The store keeps the last positive remainder, so after a restart the countdown
        // completes on its first tick.
        if (_callBack) _callBack();
        if (generation == generation_) Unsubscribe();
        return;
    }
    if (_updateCallBack) _updateCallBack();
    if (generation != generation_) return;
    WriteRecord();
}

void MyLiveTimer::WriteRecord() {
    platform::KeyValueStore& store = core::App::Current()->store();
    // A store in memory only may make the text when someone reads it.
    if (store.SetRecordLater(_name, _timer->startDuration, &LiveTimer::WriteJsonOf)) return;
    _timer->WriteJson(text_);
    store.SetString(_name, text_);
}

bool MyLiveTimer::CheckRecord(const std::string& pText, std::string& pReason) {
    LiveTimer record;
    std::vector<platform::JsonReader::Replaced> replaced;
    if (!LiveTimer::FromJson(pText, record, pReason, &replaced)) return false;
    if (replaced.empty()) return true;
    pReason = platform::JsonReader::DescribeReplaced(replaced);
    return false;
}

void MyLiveTimer::Subscribe() {
    TimerManager::SubscribeUpdate(subscription_, *this);
}

void MyLiveTimer::Unsubscribe() {
    TimerManager::Unsubscribe(subscription_);
}

}  // namespace ferro::persistence
