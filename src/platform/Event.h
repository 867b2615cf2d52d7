#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <deque>
#include <utility>

namespace ferro::platform {

// A multicast event. Subscribers are called in subscription order, over those that were
// subscribed when the raise began; subscribing or unsubscribing from inside a handler is safe.
// A raise walks the list by index and allocates nothing. Entries live in a deque so that a
// handler subscribing others while it runs never moves its own storage.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle Subscribe(Handler pHandler) {
        const Handle handle = ++lastHandle_;
        entries_.push_back(Entry{handle, std::move(pHandler)});
        return handle;
    }

    // Removes the subscription; an unknown or already removed handle is ignored.
    void Unsubscribe(Handle pHandle) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].handle == pHandle) {
                if (raiseDepth_ > 0) {
                    entries_[i].handle = 0;  // swept once the outermost raise returns
                    needsSweep_ = true;
                } else {
                    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
    }

    void Clear() {
        if (raiseDepth_ > 0) {
            for (auto& e : entries_) e.handle = 0;
            needsSweep_ = true;
        } else {
            entries_.clear();
        }
    }

    void Raise(Args... pArgs) {
        const std::size_t count = entries_.size();
        ++raiseDepth_;
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (entries_[i].handle != 0) entries_[i].handler(pArgs...);
        }
        if (--raiseDepth_ == 0 && needsSweep_) Sweep();
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.handle != 0 ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Handle handle;
        Handler handler;
    };

    void Sweep() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].handle != 0) {
                if (out != i) entries_[out] = std::move(entries_[i]);
                ++out;
            }
        }
        entries_.resize(out);
        needsSweep_ = false;
    }

    std::deque<Entry> entries_;
    Handle lastHandle_ = 0;
    int raiseDepth_ = 0;
    bool needsSweep_ = false;
};

}  // namespace ferro::platform
