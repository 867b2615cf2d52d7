#include "persistence/MyLiveTimer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/App.h"
#include "core/Bonuses.h"
#include "platform/JsonReader.h"
#include "platform/NumberText.h"

namespace ferro::persistence {

namespace {

using nlohmann::json;

// The shortest text that reads back as the same double, in JSON's number form.
void AppendNumber(double pValue, std::string& pText) {
    if (!std::isfinite(pValue)) {
        pText += "null";
        return;
    }
    const std::size_t start = pText.size();
    platform::AppendShortestText(pValue, pText);
    if (pText.find_first_of(".e", start) == std::string::npos) pText += ".0";
}

}  // namespace

std::string LiveTimer::ToJson() const {
    std::string text;
    WriteJson(text);
    return text;
}

void LiveTimer::WriteJson(std::string& pText) const {
    pText.assign("{\"startDuration\":");
    AppendNumber(startDuration, pText);
    pText += '}';
}

bool LiveTimer::FromJson(const std::string& pText, LiveTimer& pRecord, std::string& pReason) {
    platform::JsonReader read("", pReason);
    json j;
    LiveTimer r;
    if (!read.ParseObject(pText, j) || !read.Number(j, "", "startDuration", r.startDuration, false))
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
        app.log().Warning("jlksdfjlsdjflskdjflksjdflkjsd");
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
    _timer = LiveTimer{pMinutes};
    _timer->WriteJson(text_);
    core::App::Current()->store().SetString(_name, text_);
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
    _timer->WriteJson(text_);
    core::App::Current()->store().SetString(_name, text_);
}

bool MyLiveTimer::CheckRecord(const std::string& pText, std::string& pReason) {
    LiveTimer record;
    return LiveTimer::FromJson(pText, record, pReason);
}

void MyLiveTimer::Subscribe() {
    TimerManager::Subscribe(subscription_, [this](float) { UpdateTimer(); });
}

void MyLiveTimer::Unsubscribe() {
    TimerManager::Unsubscribe(subscription_);
}

}  // namespace ferro::persistence
