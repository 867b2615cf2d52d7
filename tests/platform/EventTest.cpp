#include "platform/Event.h"

#include <gtest/gtest.h>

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
