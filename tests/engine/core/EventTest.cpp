/*
 * Checks what an event does when its subscriber list changes, above all when its own handlers
 * change it in the middle of a raise. Handlers append tags to a vector, and comparing it with an
 * expected list shows both who ran and in what order. The first tests use an Event alone and end
 * subscriptions by id, by owner and through a Connection. The last runs in a World, where
 * components subscribe with Listen and their subscriptions end when they are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"

using engine::Connection;
using engine::Event;

TEST(Event, HandlersAddedDuringARaiseWaitForTheNextButRemovedOnesAreSkippedAtOnce) {
    Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference and filled in after the first handler is subscribed, so it must hold
    // its id before the first raise.
    std::uint64_t second = 0;
    int owner = 0;
    Connection third;
    event.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        if (v == 1) {
            event.Unsubscribe(second);  // its turn has not come: skipped in this raise already
            event.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
        }
        if (v == 2) {
            third.Disconnect();
            event.UnsubscribeOwner(&owner);
        }
    });
    second = event.Subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    third = event.Connect([&](int v) { calls.push_back("third" + std::to_string(v)); });
    event.Subscribe([&](int v) { calls.push_back("owned" + std::to_string(v)); }, &owner);
    event.Raise(1);
    // Four handlers, less the second, plus the late one: the new handler is counted at once
    // although it first runs in the next raise.
    EXPECT_EQ(event.subscriberCount(), 4u);
    event.Raise(2);
    event.Raise(3);
    // In raise 2 the first handler drops the third and the owned one before their turn, which
    // leaves first and late for raise 3.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third1", "owned1", "first2", "late2", "first3", "late3"}));
    EXPECT_EQ(event.subscriberCount(), 2u);
}

TEST(Event, AHandlerMayClearOrDestroyTheEventThatCallsIt) {
    std::vector<std::string> calls;
    Event<> event;
    event.Subscribe([&] {
        calls.push_back("a");
        event.Clear();
    });
    event.Subscribe([&] { calls.push_back("b"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_FALSE(event.hasSubscribers());

    // A button destroyed by its own click: the rest of the raise is dropped, nothing is read freed.
    auto button = std::make_unique<Event<>>();
    // Subscribed ahead of the handler that destroys the event, so it still runs, while the one
    // added after that handler does not.
    Connection afterward = button->Connect([&] { calls.push_back("late"); });
    button->Subscribe([&] { button.reset(); });
    button->Subscribe([&] { calls.push_back("never"); });
    (*button)();
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    afterward.Disconnect();
}

TEST(Event, NoSubscribersOwnersAndConnections) {
    Event<bool> event;
    EXPECT_FALSE(event.hasSubscribers());
    event.Raise(true);  // no-op

    int a = 0, b = 0, owned = 0;
    int ownerTag = 0;
    event.Subscribe([&](bool) { ++owned; }, &ownerTag);
    event.Subscribe([&](bool) { ++owned; }, &ownerTag);
    {
        // The connection unsubscribes as it leaves this scope, so a stays at 1 although the event
        // is raised again below.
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
    EXPECT_FALSE(dangling.connected());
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
    // The listener object also becomes the owner of its subscription, which is what lets
    // UnsubscribeOwner(&l2) find it below.
    event.Subscribe(&l2, &Listener::OnEvent);
    event.Subscribe(&l1, &Listener::OnEvent);
    event.Raise();
    event.UnsubscribeOwner(&l2);
    event.Raise();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
}

namespace {

// Listens to a level event and removes the listed objects when it hears it.
struct Listener : engine::Component {
    Listener(Event<int>& event, std::vector<std::string>& heard, std::string label)
        : event(event), heard(heard), label(std::move(label)) {}
    void Awake() override { Listen(event, &Listener::Hear); }
    void Hear(int round) {
        heard.push_back(label + std::to_string(round));
        for (engine::GameObject* victim : victims) world().DestroyImmediate(*victim);
        // Emptied so that a later raise does not follow pointers to objects already destroyed.
        victims.clear();
    }
    Event<int>& event;
    std::vector<std::string>& heard;
    std::string label;
    std::vector<engine::GameObject*> victims;
};

}  // namespace

TEST(Event, ASubscriptionEndsWithItsComponentEvenInTheRaiseThatDestroysIt) {
    // Declared before the world, so the world and its listeners are torn down while the event
    // still exists.
    Event<int> levelReset;
    std::vector<std::string> heard;
    engine::World world;
    auto& first = world.CreateGameObject("first").AddComponent<Listener>(levelReset, heard, "first");
    auto& second = world.CreateGameObject("second").AddComponent<Listener>(levelReset, heard, "second");
    auto& third = world.CreateGameObject("third").AddComponent<Listener>(levelReset, heard, "third");
    third.Listen(levelReset, [&](int round) { heard.push_back("lambda" + std::to_string(round)); });
    EXPECT_EQ(levelReset.subscriberCount(), 4u);

    // Inside a frame the destroyed components' memory outlives the raise, so only the ended
    // subscription keeps them from being called.
    first.victims = {&second.gameObject()};
    struct Raiser : engine::Component {
        Event<int>* event = nullptr;
        void Update() override {
            // The pointer is cleared before the raise, so later frames do not raise the event
            // again.
            if (event) std::exchange(event, nullptr)->Raise(1);
        }
    };
    world.CreateGameObject("raiser").AddComponent<Raiser>().event = &levelReset;
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first1", "third1", "lambda1"}));
    EXPECT_EQ(levelReset.subscriberCount(), 3u);

    world.Destroy(third.gameObject());  // outside a frame: at once
    levelReset.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first1", "third1", "lambda1", "first2"}));
    // The third component held two subscriptions, its member function and the lambda, so
    // destroying it takes the count from 3 to 1.
    EXPECT_EQ(levelReset.subscriberCount(), 1u);
}
