#pragma once
// Multicast events. Handlers run in subscription order.
//
// During a raise: a handler added takes part from the next raise; a handler removed (its
// Connection disconnected, its owner destroyed, Unsubscribe, Clear) is skipped at once, in this
// same raise if its turn has not come yet. Raising with no subscribers does nothing. A handler may
// destroy the event it is called by; the raise then ends after that handler.
//
// Subscriptions of objects that can be destroyed go through a Connection owned by the subscriber,
// so they end with it: a Component subscribes with Component::Listen (ended by the world right
// after its OnDestroy), anything else keeps the Connection returned by Connect as a member. The
// id and owner forms remain for handlers that outlive every object (class-wide functions).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        // A raise under way holds the state: make it stop after the current handler.
        for (auto& slot : state->slots) slot->live = false;
    }

    // `owner` groups handlers so that UnsubscribeOwner can drop all of one owner's at once.
    std::uint64_t Subscribe(Handler handler, const void* owner = nullptr) {
        auto slot = std::make_unique<Slot>(Slot{++state->nextId, owner, std::move(handler)});
        state->slots.push_back(std::move(slot));
        return state->nextId;
    }

    template <class C>
    std::uint64_t Subscribe(C* object, void (C::*method)(Args...)) {
        return Subscribe([object, method](Args... args) { (object->*method)(args...); }, object);
    }

    // Like Subscribe, but the returned connection unsubscribes when it is destroyed.
    template <class... H>
    [[nodiscard]] Connection Connect(H&&... handler);

    void Unsubscribe(std::uint64_t id) {
        RemoveIf(*state, [id](const Slot& s) { return s.id == id; });
    }
    void UnsubscribeOwner(const void* owner) {
        RemoveIf(*state, [owner](const Slot& s) { return s.owner == owner; });
    }
    void Clear() {
        RemoveIf(*state, [](const Slot&) { return true; });
    }

    bool hasSubscribers() const { return subscriberCount() > 0; }
    std::size_t subscriberCount() const {
        return static_cast<std::size_t>(
            std::count_if(state->slots.begin(), state->slots.end(), [](const auto& s) { return s->live; }));
    }

    void Raise(Args... args) const {
        if (state->slots.empty()) return;
        // Held so that a handler destroying this event leaves the loop safe; no allocation.
        const std::shared_ptr<State> held = state;
        ++held->raising;
        // Slots added meanwhile lie past `count`; removed ones stay in place, marked, until the
        // outermost raise ends, so indices and the running handler stay valid.
        const std::size_t count = held->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = *held->slots[i];
            if (slot.live) slot.handler(args...);
        }
        if (--held->raising == 0 && held->removedDuringRaise) {
            held->removedDuringRaise = false;
            std::erase_if(held->slots, [](const auto& s) { return !s->live; });
        }
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    friend class Connection;
    struct Slot {
        std::uint64_t id;
        const void* owner;
        Handler handler;
        bool live = true;
    };
    struct State {
        std::uint64_t nextId = 0;
        std::vector<std::unique_ptr<Slot>> slots;
        int raising = 0;
        bool removedDuringRaise = false;
    };

    template <class P>
    static void RemoveIf(State& s, P&& match) {
        if (s.raising > 0) {
            for (auto& slot : s.slots) {
                if (slot->live && match(*slot)) {
                    slot->live = false;
                    s.removedDuringRaise = true;
                }
            }
        } else {
            std::erase_if(s.slots, [&](const auto& slot) { return match(*slot); });
        }
    }
    static void Disconnect(void* s, std::uint64_t id) {
        RemoveIf(*static_cast<State*>(s), [id](const Slot& slot) { return slot.id == id; });
    }

    std::shared_ptr<State> state;
};

// Owns one subscription and ends it when destroyed or disconnected; safe to outlive its event
// (then it does nothing). Moving one moves the subscription.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> state, std::uint64_t id, void (*remove)(void*, std::uint64_t))
        : state(std::move(state)), id(id), remove(remove) {}
    Connection(Connection&& other) noexcept
        : state(std::move(other.state)), id(other.id), remove(std::exchange(other.remove, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            state = std::move(other.state);
            id = other.id;
            remove = std::exchange(other.remove, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (!remove) return;
        auto* fn = std::exchange(remove, nullptr);
        if (auto s = state.lock()) fn(s.get(), id);
        state.reset();
    }
    // True until disconnected, even if the event is gone.
    bool connected() const { return remove != nullptr; }

private:
    std::weak_ptr<void> state;
    std::uint64_t id = 0;
    void (*remove)(void*, std::uint64_t) = nullptr;
};

template <class... Args>
template <class... H>
Connection Event<Args...>::Connect(H&&... handler) {
    const std::uint64_t id = Subscribe(std::forward<H>(handler)...);
    return Connection(std::weak_ptr<void>(std::static_pointer_cast<void>(state)), id, &Event::Disconnect);
}

}  // namespace engine
