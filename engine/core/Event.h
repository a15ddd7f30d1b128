#pragma once
// Multicast events. Handlers run in subscription order; the list is snapshotted when a raise
// begins, so a handler added or removed during a raise takes effect from the next raise.
// Raising with no subscribers does nothing.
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

    // `owner` groups handlers so that UnsubscribeOwner can drop all of one object's at once.
    std::uint64_t Subscribe(Handler handler, const void* owner = nullptr) {
        auto slot = std::make_shared<Slot>(Slot{++state->nextId, owner, std::move(handler)});
        state->slots.push_back(slot);
        return slot->id;
    }

    template <class C>
    std::uint64_t Subscribe(C* object, void (C::*method)(Args...)) {
        return Subscribe([object, method](Args... args) { (object->*method)(args...); }, object);
    }

    // Like Subscribe, but the returned connection unsubscribes when it is destroyed.
    template <class... H>
    [[nodiscard]] Connection Connect(H&&... handler);

    void Unsubscribe(std::uint64_t id) {
        std::erase_if(state->slots, [id](const auto& s) { return s->id == id; });
    }
    void UnsubscribeOwner(const void* owner) {
        std::erase_if(state->slots, [owner](const auto& s) { return s->owner == owner; });
    }
    void Clear() { state->slots.clear(); }

    bool HasSubscribers() const { return !state->slots.empty(); }
    std::size_t SubscriberCount() const { return state->slots.size(); }

    void Raise(Args... args) const {
        if (state->slots.empty()) return;
        // Copies of shared pointers keep every handler of this raise alive even if it is removed meanwhile.
        const std::vector<std::shared_ptr<Slot>> snapshot = state->slots;
        for (const auto& slot : snapshot) slot->handler(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    friend class Connection;
    struct Slot {
        std::uint64_t id;
        const void* owner;
        Handler handler;
    };
    struct State {
        std::uint64_t nextId = 0;
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<State> state;
};

// Owns one subscription; safe to outlive its event (then it does nothing).
class Connection {
public:
    Connection() = default;
    template <class S>
    Connection(std::weak_ptr<S> state, std::uint64_t id)
        : disconnect([state, id] {
              if (auto s = state.lock()) std::erase_if(s->slots, [id](const auto& slot) { return slot->id == id; });
          }) {}
    Connection(Connection&& other) noexcept : disconnect(std::exchange(other.disconnect, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect = std::exchange(other.disconnect, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect) std::exchange(disconnect, {})();
    }
    bool Connected() const { return static_cast<bool>(disconnect); }

private:
    std::function<void()> disconnect;
};

template <class... Args>
template <class... H>
Connection Event<Args...>::Connect(H&&... handler) {
    const std::uint64_t id = Subscribe(std::forward<H>(handler)...);
    return Connection(std::weak_ptr<State>(state), id);
}

}  // namespace engine
