#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ferro::platform {

// A multicast event. Subscribers are called in subscription order, over those that were
// subscribed when the raise began; subscribing or unsubscribing from inside a handler is safe.
//
// Each subscription's handler lives in a node that never moves, so a handler that subscribes
// others while it runs keeps its own captures. Nodes of removed subscriptions are kept for reuse:
// once the list has grown to its busiest size, subscribing, unsubscribing and raising allocate
// nothing (a handler too large for std::function's inline storage still allocates on its own).
//
// Busy subscribers (a vehicle on every tick) take the direct form: a plain function and its
// object, called without the std::function in between, and a subscription that can lie dormant,
// passed over by every raise while it keeps its place in the order, until it is woken. The order
// holds what a raise reads of a call, and a byte for each place beside it marks whom to pass over,
// so that a raise steps over a run of them eight at a time.
template <typename... Args>
class Event {
    struct Entry;

  public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::uint64_t;
    using Direct = void (*)(void* pObject, Args... pArgs);

    // A direct subscription: its handle and its node, so that waking it needs no search.
    class Ticket {
      public:
        Handle handle() const { return handle_; }
        explicit operator bool() const { return handle_ != 0; }

      private:
        friend class Event;
        Entry* entry_ = nullptr;
        Handle handle_ = 0;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    // Moving keeps every subscription (the nodes stay where they are); not during a raise.
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Handle Subscribe(Handler pHandler) {
        Slot& slot = Join();
        slot.entry->handler = std::move(pHandler);
        return slot.handle;
    }

    Ticket SubscribeDirect(Direct pCall, void* pObject) {
        Slot& slot = Join();
        slot.direct = pCall;
        slot.object = pObject;
        Ticket ticket;
        ticket.entry_ = slot.entry;
        ticket.handle_ = slot.handle;
        return ticket;
    }

    // A dormant subscription is passed over by raises, a woken one is called again from the next
    // raise that reaches its place. A ticket whose subscription has gone (unsubscribed, or the
    // event cleared) changes nothing: the node may already serve someone else.
    void SetDormant(const Ticket& pTicket, bool pDormant) {
        if (pTicket.entry_ != nullptr && pTicket.entry_->handle == pTicket.handle_ && pTicket.handle_ != 0)
            pass_[pTicket.entry_->place] = pDormant ? 1 : 0;
    }

    // Removes the subscription; an unknown or already removed handle is ignored.
    void Unsubscribe(Handle pHandle) {
        if (pHandle == 0) return;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (order_[i].handle != pHandle) continue;
            RemoveAt(i);
            return;
        }
    }

    // The same for a direct subscription, found through its ticket without a search.
    void Unsubscribe(const Ticket& pTicket) {
        if (pTicket.entry_ == nullptr || pTicket.handle_ == 0 || pTicket.entry_->handle != pTicket.handle_)
            return;
        RemoveAt(pTicket.entry_->place);
    }

    void Clear() {
        if (raiseDepth_ > 0) {
            for (Slot& slot : order_) slot.handle = slot.entry->handle = 0;
            std::memset(pass_.data(), 1, order_.size());
            needsSweep_ = true;
            sweepFrom_ = 0;
            holes_ = order_.size();
            return;
        }
        for (const Slot& slot : order_) Release(slot.entry);
        order_.clear();
        pass_.assign(kPad, 0);
        holes_ = 0;
        sweepFrom_ = SIZE_MAX;
    }

    void Raise(Args... pArgs) {
        RaiseInlining(
            nullptr, [](void*, Args...) {}, pArgs...);
    }

    // A raise in which the subscriptions whose direct call is pHot are served by pInline instead,
    // compiled into the loop: the busiest subscribers (every vehicle on every tick) save a call each.
    // pInline must do what pHot does.
    template <typename Inline>
    [[gnu::always_inline]] inline void RaiseInlining(Direct pHot, Inline&& pInline, Args... pArgs) {
        const std::size_t count = order_.size();
        if (count == 0) return;
        ++raiseDepth_;
        // The order never gets shorter during a raise (a removal leaves a hole until the raise
        // is over), so the first count places are there all through it.
        for (std::size_t i = 0;;) {
            // Read again after every call: a handler may append to the lists and move them.
            const Slot* slots = order_.data();
            const std::uint8_t* pass = pass_.data();
            // Dormant and removed subscriptions are stepped over eight bytes at a time. The bytes
            // behind the last place are 0, so the step stops there at the latest, and a word of
            // eight places to pass over lies wholly before them.
            for (;;) {
                std::uint64_t word;
                std::memcpy(&word, pass + i, sizeof word);
                const std::uint64_t called = ~word & 0x0101010101010101ull;
                if (called != 0) {
                    i += static_cast<std::size_t>(__builtin_ctzll(called)) / 8;
                    break;
                }
                i += 8;
            }
            if (i >= count) break;
            // The subscribers' objects lie all over the heap: those a few ahead are fetched while
            // this one runs.
            if (i + 4 < count) __builtin_prefetch(slots[i + 4].object);
            const Slot& slot = slots[i++];
            // The call's target is read before the call, which may move the order.
            if (Direct direct = slot.direct; direct != nullptr && direct == pHot)
                pInline(slot.object, pArgs...);
            else if (direct != nullptr)
                direct(slot.object, pArgs...);
            else
                slot.entry->handler(pArgs...);
        }
        if (--raiseDepth_ == 0 && needsSweep_) AfterRaise();
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const Slot& slot : order_) n += slot.handle != 0 ? 1 : 0;
        return n;
    }

  private:
    // A subscription's node: its handler's captures stay put while the handler runs.
    struct Entry {
        Handle handle = 0;
        std::size_t place = 0;  // its slot in the order
        Handler handler;
    };

    // A subscription's place in the order, with what a raise reads of it.
    struct Slot {
        Direct direct = nullptr;
        void* object = nullptr;
        Handle handle = 0;  // 0 once removed during a raise
        Entry* entry = nullptr;
    };

    // Nodes come in blocks that grow with the list, half its size at a time, so that a list
    // whose size goes up and down around a level stops allocating once it has seen that level.
    void Grow() {
        const std::size_t add = nodeCount_ < 16 ? 16 : nodeCount_ / 2;
        blocks_.push_back(std::make_unique<Entry[]>(add));
        nodeCount_ += add;
        // Every node can be free at once: reserving here keeps a later release from growing.
        free_.reserve(nodeCount_);
        order_.reserve(nodeCount_);
        pass_.reserve(nodeCount_ + kPad);
        removed_.reserve(nodeCount_);
        Entry* block = blocks_.back().get();
        // Handed out from the front of the block first.
        for (std::size_t i = add; i > 0; --i) free_.push_back(&block[i - 1]);
    }

    // A free node with a new handle, behind every subscription so far.
    Slot& Join() {
        if (free_.empty()) Grow();
        Entry* entry = free_.back();
        free_.pop_back();
        entry->handle = ++lastHandle_;
        entry->place = order_.size();
        Slot slot;
        slot.handle = entry->handle;
        slot.entry = entry;
        order_.push_back(slot);
        // Called from the next raise on; the bytes behind it stay 0.
        pass_.resize(order_.size() + kPad, 0);
        pass_[entry->place] = 0;
        return order_.back();
    }

    void RemoveAt(std::size_t pPlace) {
        Entry* entry = order_[pPlace].entry;
        if (raiseDepth_ > 0) {
            // The handler may be the one running: it is released once the outermost raise returns.
            order_[pPlace].handle = 0;
            pass_[pPlace] = 1;
            entry->handle = 0;
            removed_.push_back(entry);
            needsSweep_ = true;
            if (pPlace < sweepFrom_) sweepFrom_ = pPlace;
            return;
        }
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(pPlace));
        pass_.erase(pass_.begin() + static_cast<std::ptrdiff_t>(pPlace));
        for (std::size_t j = pPlace; j < order_.size(); ++j) order_[j].entry->place = j;
        // The holes behind it moved up one place with the rest.
        if (sweepFrom_ != SIZE_MAX && pPlace < sweepFrom_) --sweepFrom_;
        Release(entry);
    }

    void Release(Entry* pEntry) {
        pEntry->handle = 0;
        pEntry->handler = nullptr;  // drops the captures now, not when the node is reused
        free_.push_back(pEntry);
    }

    // After the outermost raise: the handlers removed in it drop their captures now. Their places
    // stay in the order as holes, passed over like dormant ones, until there are enough of them to
    // be worth closing up: a busy clock loses and gains a subscription on most ticks, and closing
    // up after each one moved every later place.
    void AfterRaise() {
        needsSweep_ = false;
        for (Entry* entry : removed_) entry->handler = nullptr;
        holes_ += removed_.size();
        removed_.clear();
        if (holes_ >= kHolesBeforeSweep || holes_ * 4 >= order_.size()) Sweep();
    }

    void Sweep() {
        holes_ = 0;
        // Everything before the first removal stays where it is.
        std::size_t out = sweepFrom_ < order_.size() ? sweepFrom_ : order_.size();
        sweepFrom_ = SIZE_MAX;
        for (std::size_t i = out; i < order_.size(); ++i) {
            const Slot slot = order_[i];
            if (slot.handle != 0) {
                slot.entry->place = out;
                pass_[out] = pass_[i];
                order_[out++] = slot;
            } else {
                Release(slot.entry);
            }
        }
        order_.resize(out);
        pass_.resize(out);
        pass_.resize(out + kPad, 0);
    }

    std::vector<std::unique_ptr<Entry[]>> blocks_;  // own every node, in use or free
    std::size_t nodeCount_ = 0;
    std::vector<Slot> order_;  // subscriptions in the order they were made
    // For each place, 1 when raises pass it over (dormant, or removed during a raise), then kPad
    // bytes of 0 behind the last one.
    static constexpr std::size_t kPad = 8;
    std::vector<std::uint8_t> pass_ = std::vector<std::uint8_t>(kPad, 0);
    std::vector<Entry*> free_;  // nodes ready for the next subscription
    Handle lastHandle_ = 0;
    int raiseDepth_ = 0;
    bool needsSweep_ = false;
    std::size_t sweepFrom_ = SIZE_MAX;  // the first hole in the order
    static constexpr std::size_t kHolesBeforeSweep = 32;
    std::size_t holes_ = 0;        // places of removed subscriptions not yet closed up
    std::vector<Entry*> removed_;  // removed during the raise in progress
};

}  // namespace ferro::platform
