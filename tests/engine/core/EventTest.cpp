#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Connection;
using engine::Event;

TEST(Event, HandlersAddedOrRemovedDuringARaiseTakeEffectNextRaise) {
    Event<int> event;
    std::vector<std::string> calls;
    std::uint64_t second = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        if (v == 1) {
            event.Unsubscribe(second);  // still runs in this raise
            event.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
        }
    });
    second = event.Subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1", "first2", "late2"}));
}

TEST(Event, NoSubscribersOwnersAndConnections) {
    Event<bool> event;
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(true);  // no-op

    int a = 0, b = 0, owned = 0;
    int ownerTag = 0;
    event.Subscribe([&](bool) { ++owned; }, &ownerTag);
    event.Subscribe([&](bool) { ++owned; }, &ownerTag);
    {
        Connection c = event.Connect([&](bool) { ++a; });
        event.Raise(false);
    }
    event.UnsubscribeOwner(&ownerTag);
    event.Subscribe([&](bool) { ++b; });
    event.Raise(true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(b, 1);

    // A connection outliving its event disconnects harmlessly.
    Connection dangling;
    {
        Event<> shortLived;
        dangling = shortLived.Connect([] {});
    }
    dangling.Disconnect();
    EXPECT_FALSE(dangling.Connected());
}

TEST(Event, MemberFunctionHandlersRunInSubscriptionOrder) {
    struct Listener {
        std::vector<int>* out;
        int id;
        void OnEvent() { out->push_back(id); }
    };
    std::vector<int> order;
    Listener l1{&order, 1}, l2{&order, 2};
    Event<> event;
    event.Subscribe(&l2, &Listener::OnEvent);
    event.Subscribe(&l1, &Listener::OnEvent);
    event.Raise();
    event.UnsubscribeOwner(&l2);
    event.Raise();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
}
