#pragma once
// Delivers clip events to the AnimationEventReceiver components of one object (enabled ones, in
// component order), for the Animator and the Animation component alike. A name no receiver takes
// is logged once per sender, not once per loop of the clip. A clip that fires an event on every
// loop (a dribble's bounce) sends it without allocating: the sender keeps its working buffers.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
struct AnimationEvent;

class AnimationEventSender {
public:
    // The list one update collects its events in, lent from a buffer the sender keeps and given
    // back when the list goes; an update nested in an event handler borrows an empty one.
    class EventList {
    public:
        explicit EventList(std::vector<const AnimationEvent*>& spare) : spare(spare) {
            events.swap(spare);
            events.clear();
        }
        ~EventList() {
            events.clear();
            spare.swap(events);
        }
        EventList(const EventList&) = delete;
        EventList& operator=(const EventList&) = delete;

        std::vector<const AnimationEvent*> events;

    private:
        std::vector<const AnimationEvent*>& spare;
    };

    // The buffers get room at once, so that a character built with its level sends its first
    // events, in play, without allocating.
    AnimationEventSender() {
        spareTargets.reserve(kRoom);
        spareEvents.reserve(kRoom);
        spareHook.reserve(kHookRoom);
    }
    // Copies start with room of their own.
    AnimationEventSender(const AnimationEventSender& other) : AnimationEventSender() { warned = other.warned; }
    AnimationEventSender& operator=(const AnimationEventSender& other) {
        warned = other.warned;
        return *this;
    }

    EventList BorrowEventList() { return EventList(spareEvents); }

    // `who` names the sender in the log ("Animator", "Animation").
    void Send(GameObject& object, const std::string& name, std::string_view who);

private:
    static constexpr std::size_t kRoom = 8;       // components of an object, events of one update
    static constexpr std::size_t kHookRoom = 64;  // "the clip event \"...\"" for most names
    std::vector<std::string> warned;
    // Working buffers, lent to one send or update at a time (see EventList).
    std::vector<Component*> spareTargets;
    std::string spareHook;
    std::vector<const AnimationEvent*> spareEvents;
};

}  // namespace engine
