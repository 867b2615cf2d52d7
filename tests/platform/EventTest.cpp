#include "platform/Event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ferro::platform::Event;

TEST(Event, RaisesInSubscriptionOrderOverTheSnapshot) {
    Event<int> ev;
    std::vector<int> calls;
    Event<int>::Handle second = 0;
    ev.Subscribe([&](int v) {
        calls.push_back(1 * 100 + v);
        // Subscribing during a raise: not called until the next raise.
        ev.Subscribe([&](int w) { calls.push_back(3 * 100 + w); });
    });
    second = ev.Subscribe([&](int v) { calls.push_back(2 * 100 + v); });
    ev.Raise(7);
    EXPECT_EQ(calls, (std::vector<int>{107, 207}));

    calls.clear();
    ev.Unsubscribe(second);
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{101, 301}));  // the one added just now waits
}

TEST(Event, UnsubscribingDuringRaiseSkipsTheRemovedAndKeepsTheRest) {
    Event<> ev;
    std::vector<int> calls;
    Event<>::Handle b = 0;
    Event<>::Handle a = ev.Subscribe([&] {
        calls.push_back(1);
        ev.Unsubscribe(a);  // removes itself
        ev.Unsubscribe(b);  // and the one after it
    });
    b = ev.Subscribe([&] { calls.push_back(2); });
    ev.Subscribe([&] { calls.push_back(3); });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}

TEST(Event, ClearInsideRaiseStopsLaterSubscribers) {
    Event<> ev;
    int calls = 0;
    ev.Subscribe([&] {
        ++calls;
        ev.Clear();
    });
    ev.Subscribe([&] { ++calls; });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, AHandlerThatSubscribesManyKeepsItsOwnCapturesAlive) {
    Event<> ev;
    int seen = 0;
    // Two references: small enough to be stored inside the handler itself, so a list that moved
    // its entries would pull the running handler's captures out from under it.
    ev.Subscribe([&ev, &seen] {
        for (int i = 0; i < 200; ++i) ev.Subscribe([] {});
        seen = 7;  // reads the captures after the list has grown
    });
    ev.Raise();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(ev.SubscriberCount(), 201u);
}

TEST(Event, AReusedSubscriptionJoinsAtTheBackAndTheOldCapturesAreGone) {
    Event<> ev;
    std::vector<char> calls;
    auto token = std::make_shared<int>(0);
    ev.Subscribe([&] { calls.push_back('a'); });
    const Event<>::Handle b = ev.Subscribe([&calls, token] { calls.push_back('b'); });
    ev.Subscribe([&] { calls.push_back('c'); });
    ASSERT_EQ(token.use_count(), 2);

    ev.Unsubscribe(b);
    EXPECT_EQ(token.use_count(), 1) << "a removed handler's captures are released at once";
    ev.Subscribe([&] { calls.push_back('d'); });  // takes the freed place in storage
    ev.Unsubscribe(b);                            // the old handle names nobody, not the new one
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c', 'd'}));
}

TEST(Event, AHandlerThatLeavesAndRejoinsDuringARaiseStaysAliveUntilItReturns) {
    Event<> ev;
    std::vector<int> calls;
    Event<>::Handle self = 0;
    auto token = std::make_shared<int>(7);
    // Removing itself and subscribing again many times over: the running handler's storage must
    // outlive the raise even while new subscriptions reuse freed places.
    self = ev.Subscribe([&ev, &calls, &self, token] {
        ev.Unsubscribe(self);
        for (int i = 0; i < 40; ++i) {
            const Event<>::Handle h = ev.Subscribe([&calls, i] { calls.push_back(i); });
            if (i % 2 == 0) ev.Unsubscribe(h);
        }
        calls.push_back(*token);  // reads the captures after all that
    });
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{7}));
    EXPECT_EQ(token.use_count(), 1);
    calls.clear();
    ev.Raise();
    ASSERT_EQ(calls.size(), 20u);
    EXPECT_EQ(calls.front(), 1);
    EXPECT_EQ(calls.back(), 39);
}

// A direct subscription keeps its place among the others; lying dormant it is passed over and,
// woken, called again from its place. A ticket outliving its subscription wakes nobody else.
TEST(Event, DirectSubscriptionsKeepTheirPlaceThroughDormancy) {
    Event<int> ev;
    std::vector<int> calls;
    struct Sink {
        std::vector<int>* calls;
        int id;
    };
    const auto record = [](void* pSink, int pValue) {
        auto* sink = static_cast<Sink*>(pSink);
        sink->calls->push_back(sink->id * 100 + pValue);
    };
    Sink one{&calls, 1};
    Sink three{&calls, 3};
    ev.SubscribeDirect(record, &one);
    ev.Subscribe([&](int v) { calls.push_back(200 + v); });
    const Event<int>::Ticket ticket = ev.SubscribeDirect(record, &three);
    ev.SetDormant(ticket, true);
    ev.Raise(1);
    ev.SetDormant(ticket, false);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{101, 201, 102, 202, 302}));
    EXPECT_EQ(ev.SubscriberCount(), 3u) << "a dormant subscription still counts";

    // Gone and its node reused: the old ticket changes nothing.
    ev.Unsubscribe(ticket.handle());
    Sink four{&calls, 4};
    ev.SubscribeDirect(record, &four);
    ev.SetDormant(ticket, true);
    calls.clear();
    ev.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{103, 203, 403}));
}

// Whatever lies dormant, and wherever a run of dormant ones starts or ends, a raise calls exactly
// the awake ones, in order; a subscription stays dormant or awake through the closing up of the
// order after others left.
TEST(Event, RunsOfDormantSubscriptionsArePassedOverWhereverTheyLie) {
    constexpr int kCount = 29;
    Event<int> ev;
    std::vector<int> calls;
    struct Sink {
        std::vector<int>* calls;
        int id;
        Event<int>* ev = nullptr;
        Event<int>::Ticket* leave = nullptr;  // removed by this one's call, if set
    };
    const auto record = [](void* pSink, int) {
        auto* sink = static_cast<Sink*>(pSink);
        sink->calls->push_back(sink->id);
        if (sink->leave != nullptr) sink->ev->Unsubscribe(*sink->leave);
    };
    std::vector<Sink> sinks;
    sinks.reserve(kCount);
    std::vector<Event<int>::Ticket> tickets;
    for (int id = 0; id < kCount; ++id) {
        sinks.push_back(Sink{&calls, id, &ev});
        tickets.push_back(ev.SubscribeDirect(record, &sinks.back()));
    }
    const auto lieDormant = [&](const std::vector<bool>& pDormant) {
        std::vector<int> awake;
        for (int id = 0; id < kCount; ++id) {
            ev.SetDormant(tickets[id], pDormant[id]);
            if (!pDormant[id]) awake.push_back(id);
        }
        return awake;
    };
    const auto span = [](int pFrom, int pTo) {  // dormant from pFrom up to pTo, inclusive
        std::vector<bool> dormant(kCount, false);
        for (int id = pFrom; id <= pTo; ++id) dormant[id] = true;
        return dormant;
    };
    std::vector<bool> scattered = span(11, 19);
    scattered[3] = scattered[27] = true;
    const std::vector<std::vector<bool>> cases = {
        span(0, -1), span(0, kCount - 1), span(0, 7),  span(0, 8), span(1, 20),
        span(8, 28), span(7, 15),         span(5, 27), scattered,
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<int> awake = lieDormant(cases[c]);
        calls.clear();
        ev.Raise(0);
        EXPECT_EQ(calls, awake) << "case " << c;
    }

    // The first removes the second and the fourth during a raise; those after close up and keep
    // whether they lie dormant.
    lieDormant(span(6, 20));
    sinks[0].leave = &tickets[1];
    sinks[2].leave = &tickets[3];
    ev.Raise(0);
    sinks[0].leave = sinks[2].leave = nullptr;
    calls.clear();
    ev.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 2, 4, 5, 21, 22, 23, 24, 25, 26, 27, 28}));
    ev.SetDormant(tickets[13], false);
    ev.Unsubscribe(tickets[22]);  // outside a raise
    calls.clear();
    ev.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 2, 4, 5, 13, 21, 23, 24, 25, 26, 27, 28}));
}

// Direct subscriptions leave by their tickets, from inside a raise too: the slots before the first
// one removed stay put, the rest close up in order, and a stale ticket removes nobody.
TEST(Event, TicketsLeaveInOrderAndAnInliningRaiseKeepsTheOrder) {
    Event<int> ev;
    std::vector<int> calls;
    struct Sink {
        Event<int>* ev;
        std::vector<int>* calls;
        int id;
        std::vector<Event<int>::Ticket>* leaving;  // removed by this one's call, if set
    };
    const auto record = [](void* pSink, int pValue) {
        auto* sink = static_cast<Sink*>(pSink);
        sink->calls->push_back(sink->id * 100 + pValue);
        if (sink->leaving != nullptr)
            for (const auto& ticket : *sink->leaving) sink->ev->Unsubscribe(ticket);
    };
    std::vector<Event<int>::Ticket> tickets(5);
    std::vector<Event<int>::Ticket> leaving;
    std::vector<Sink> sinks;
    sinks.reserve(5);
    for (int id = 1; id <= 5; ++id) sinks.push_back(Sink{&ev, &calls, id, nullptr});
    for (int i = 0; i < 5; ++i) tickets[i] = ev.SubscribeDirect(record, &sinks[i]);
    ev.Subscribe([&](int v) { calls.push_back(600 + v); });
    // The second removes itself and the fourth while the raise is on.
    leaving = {tickets[1], tickets[3]};
    sinks[1].leaving = &leaving;
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{101, 201, 301, 501, 601}));

    calls.clear();
    ev.Unsubscribe(tickets[1]);  // gone already: nothing happens
    Sink seven{&ev, &calls, 7, nullptr};
    ev.SubscribeDirect(record, &seven);  // may take a freed node; joins at the back
    ev.Unsubscribe(tickets[3]);          // stale, even if its node now serves the newcomer
    // The inlining raise serves the first kind by its own code, the others as usual, in one order.
    ev.RaiseInlining(
        record,
        [&](void* pSink, int pValue) { calls.push_back(-(static_cast<Sink*>(pSink)->id * 100 + pValue)); },
        2);
    EXPECT_EQ(calls, (std::vector<int>{-102, -302, -502, 602, -702}));
    EXPECT_EQ(ev.SubscriberCount(), 5u);
}

TEST(Event, UnsubscribingByTicketRemovesJustThatSubscriptionInsideAndOutsideARaise) {
    Event<int> ev;
    std::string calls;
    struct Sink {
        std::string* calls;
        char name;
        Event<int>* ev = nullptr;
        Event<int>::Ticket* leave = nullptr;  // left from inside this sink's call
    };
    const auto record = [](void* pSink, int) {
        auto* sink = static_cast<Sink*>(pSink);
        *sink->calls += sink->name;
        if (sink->leave != nullptr) sink->ev->Unsubscribe(*sink->leave);
    };
    Sink a{&calls, 'a'};
    Sink b{&calls, 'b'};
    Sink c{&calls, 'c'};
    Sink d{&calls, 'd'};
    Event<int>::Ticket ta = ev.SubscribeDirect(record, &a);
    Event<int>::Ticket tb = ev.SubscribeDirect(record, &b);
    Event<int>::Ticket tc = ev.SubscribeDirect(record, &c);
    ev.SubscribeDirect(record, &d);
    // b takes c off during the raise, then itself; a goes outside a raise.
    b.ev = &ev;
    b.leave = &tc;
    ev.Raise(1);
    EXPECT_EQ(calls, "abd");
    b.leave = &tb;
    ev.Raise(2);
    ev.Unsubscribe(ta);
    calls.clear();
    ev.Raise(3);
    EXPECT_EQ(calls, "d");
    EXPECT_EQ(ev.SubscriberCount(), 1u);

    // A ticket of a gone subscription whose node serves someone new, or one from before a
    // clear, removes nobody.
    Sink e{&calls, 'e'};
    ev.SubscribeDirect(record, &e);
    ev.Unsubscribe(tb);
    ev.Unsubscribe(tc);
    ev.Unsubscribe(Event<int>::Ticket{});
    calls.clear();
    ev.Raise(4);
    EXPECT_EQ(calls, "de");
    ev.Clear();
    Sink f{&calls, 'f'};
    ev.SubscribeDirect(record, &f);
    ev.Unsubscribe(ta);
    calls.clear();
    ev.Raise(5);
    EXPECT_EQ(calls, "f");
}

// A busy clock: on most raises one subscriber leaves from inside the raise and others join at
// the back, some leave between raises, some lie dormant and wake. Checked against a plain list
// of who is subscribed and awake, in order, over enough raises for removed places to pile up
// and be closed up many times.
TEST(Event, ABusyClockKeepsItsOrderWhileRemovedPlacesPileUpAndCloseUp) {
    struct Sink {
        int name = 0;
        Event<int>::Ticket ticket;
        Event<int>::Ticket gone;  // the ticket it had, kept after it left
        bool dormant = false;
        bool leaveNow = false;   // leaves from inside its own call
        bool left = false;       // and did, being called
        Sink* toggle = nullptr;  // puts this one to sleep or wakes it from inside its call
        std::size_t live = 0;    // its index among the live ones in this raise
    };
    struct Clock {
        Event<int> event;
        std::vector<int> calls;
    };
    Clock clock;
    static Clock* sClock = nullptr;
    sClock = &clock;
    const auto record = [](void* pSink, int) {
        auto* sink = static_cast<Sink*>(pSink);
        sClock->calls.push_back(sink->name);
        if (Sink* other = sink->toggle) {
            other->dormant = !other->dormant;
            sClock->event.SetDormant(other->ticket, other->dormant);
        }
        if (sink->leaveNow) {
            sClock->event.Unsubscribe(sink->ticket);
            sink->left = true;
        }
    };
    std::vector<std::unique_ptr<Sink>> sinks;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::size_t pBelow) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % pBelow;
    };
    int names = 0;
    const auto join = [&] {
        auto sink = std::make_unique<Sink>();
        sink->name = ++names;
        sink->ticket = clock.event.SubscribeDirect(record, sink.get());
        sinks.push_back(std::move(sink));
    };
    const auto leave = [&](Sink& pSink) {
        if (!pSink.ticket) return;
        clock.event.Unsubscribe(pSink.ticket);
        pSink.gone = pSink.ticket;
        pSink.ticket = {};
    };
    for (int i = 0; i < 100; ++i) join();

    for (int raise = 0; raise < 2000; ++raise) {
        std::vector<Sink*> live;
        for (const auto& sink : sinks)
            if (sink->ticket) live.push_back(sink.get());
        ASSERT_EQ(clock.event.SubscriberCount(), live.size());
        // One leaves from inside the raise on most raises, sometimes two, sometimes none.
        const int leaving = raise % 5 == 0 ? 2 : (raise % 3 == 0 ? 0 : 1);
        for (int k = 0; k < leaving; ++k) live[next(live.size())]->leaveNow = true;
        // A few lie dormant or wake; stale tickets of those gone change nobody.
        for (int k = 0; k < 3; ++k) {
            Sink* sink = live[next(live.size())];
            sink->dormant = !sink->dormant;
            clock.event.SetDormant(sink->ticket, sink->dormant);
            clock.event.SetDormant(sinks[next(sinks.size())]->gone, true);
        }
        // Two put another to sleep or wake it while they run, before or after their own place.
        for (std::size_t i = 0; i < live.size(); ++i) live[i]->live = i;
        for (int k = 0; k < 2; ++k) live[next(live.size())]->toggle = live[next(live.size())];
        // Called is who is awake when the raise reaches its place.
        std::vector<bool> asleep;
        for (Sink* sink : live) asleep.push_back(sink->dormant);
        std::vector<int> expected;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (asleep[i]) continue;
            expected.push_back(live[i]->name);
            if (const Sink* other = live[i]->toggle) asleep[other->live] = !asleep[other->live];
        }
        clock.calls.clear();
        clock.event.Raise(raise);
        ASSERT_EQ(clock.calls, expected) << "raise " << raise;
        for (Sink* sink : live) sink->toggle = nullptr;
        for (Sink* sink : live) {
            // Those called have left; one passed over while dormant leaves now.
            if (sink->left) {
                sink->gone = sink->ticket;
                sink->ticket = {};
            } else if (sink->leaveNow) {
                leave(*sink);
            }
            sink->leaveNow = sink->left = false;
        }
        // Between raises one sometimes leaves, and one or two join at the back.
        if (raise % 7 == 0) leave(*live[next(live.size())]);
        join();
        if (raise % 4 == 0) join();
    }
}
