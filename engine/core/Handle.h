#pragma once
// A reference to a GameObject or a Component that knows when its target was destroyed.
//
//   engine::Handle<Coin> coin = engine::MakeHandle(someCoin);   // or MakeHandle(pointer), null gives an empty handle
//   if (Coin* c = coin.Get()) ...                                // null once the coin is destroyed
//
// A handle is a slot index and a generation in its world's table. The slot's generation moves on
// the moment its object or component is destroyed (DestroyImmediate, the end-of-frame Destroy, a
// scene load, the world's end), so a handle reports null at once, even while the memory is still
// held for a walk under way and even after the slot is reused by a new object. A `Destroy` that
// is still queued leaves the target alive (and answering) until the end of the frame.
//
// Lookups are an index and a compare, with no allocation. Copies share the table (a reference
// count), so a handle may safely outlive its world: it then reports null. Handles compare equal
// when they name the same object; a handle to a component converts to one to any of its bases.
// Keep handles, not raw pointers, wherever the target may be destroyed before the holder: a
// level's pieces, anything a reset rebuilds, class-wide instances.
#include <compare>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/HandleTable.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class Handle {
    static_assert(std::is_same_v<std::remove_const_t<T>, GameObject> || std::is_base_of_v<Component, T>,
                  "a handle names a GameObject or a Component");

public:
    Handle() = default;
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Handle(const Handle<U>& other) : table(other.table), index(other.index), generation(other.generation) {}

    T* Get() const {
        if (!table) return nullptr;
        void* target = table->Resolve(index, generation);
        if constexpr (std::is_same_v<std::remove_const_t<T>, GameObject>) {
            return static_cast<GameObject*>(target);
        } else {
            return static_cast<T*>(static_cast<Component*>(target));
        }
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Same target, whether or not it still lives; an empty handle equals only another empty one.
    friend bool operator==(const Handle& a, const Handle& b) {
        return a.table == b.table && a.index == b.index && a.generation == b.generation;
    }
    friend std::strong_ordering operator<=>(const Handle& a, const Handle& b) {
        if (auto c = std::compare_three_way{}(a.table.get(), b.table.get()); c != 0) return c;
        if (auto c = a.index <=> b.index; c != 0) return c;
        return a.generation <=> b.generation;
    }

private:
    template <class U>
    friend class Handle;
    template <class U>
    friend Handle<U> MakeHandle(U& target);

    Handle(std::shared_ptr<const HandleTable> t, std::uint32_t i)
        : table(std::move(t)), index(i), generation(table->GenerationOf(i)) {}

    std::shared_ptr<const HandleTable> table;
    std::uint32_t index = HandleTable::kNoSlot;
    std::uint32_t generation = 0;
};

// A handle to a live object or component of a world. One that is already destroyed, or that no
// world holds, gives an empty handle.
template <class T>
Handle<T> MakeHandle(T& target) {
    if (target.isDestroyed() || target.handleSlot == HandleTable::kNoSlot) return {};
    return Handle<T>(target.world().handleTable, target.handleSlot);
}

template <class T>
Handle<T> MakeHandle(T* target) {
    return target ? MakeHandle(*target) : Handle<T>{};
}

}  // namespace engine
