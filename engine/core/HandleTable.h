#pragma once
// The slots behind engine::Handle: one per live object or component of a world, each with a
// generation that moves on when its holder is destroyed. A freed slot is given to the next new
// object, whose handles carry the new generation, so an old handle can never answer for it.
#include <cstdint>
#include <vector>

namespace engine {

class HandleTable {
public:
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    struct Slot {
        std::uint32_t generation = 1;
        void* target = nullptr;  // the GameObject* or Component* (as its base class) holding the slot
    };

    std::uint32_t Acquire(void* target) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].target = target;
        return index;
    }

    // Every handle made before this call now reports its object gone.
    void Release(std::uint32_t index) {
        if (index >= slots.size() || !slots[index].target) return;
        Slot& slot = slots[index];
        slot.target = nullptr;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;  // 0 never names a live object
        freeSlots.push_back(index);
    }

    // The target when the slot still holds the generation a handle was made with.
    void* Resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots.size()) return nullptr;
        const Slot& slot = slots[index];
        return slot.generation == generation ? slot.target : nullptr;
    }

    std::uint32_t GenerationOf(std::uint32_t index) const { return index < slots.size() ? slots[index].generation : 0; }

    // The world is going away: no handle answers any more.
    void ReleaseAll() {
        for (std::uint32_t i = 0; i < slots.size(); ++i) Release(i);
    }

private:
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

}  // namespace engine
