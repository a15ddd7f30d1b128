#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::Press(int fingerId, glm::vec2 position) { Feed({FedInput::Kind::Press, fingerId, position}); }
void Input::Move(int fingerId, glm::vec2 position) { Feed({FedInput::Kind::Move, fingerId, position}); }
void Input::Release(int fingerId, glm::vec2 position) { Feed({FedInput::Kind::Release, fingerId, position}); }
void Input::Cancel(int fingerId) { Feed({FedInput::Kind::Cancel, fingerId}); }
void Input::PressKey(Key key) { Feed({FedInput::Kind::Key, 0, {}, key}); }

void Input::Feed(const FedInput& input) {
    if (feedListener) feedListener->Fed(input);
    switch (input.kind) {
        case FedInput::Kind::Press: pending.push_back({Raw::Press, input.fingerId, input.position}); break;
        case FedInput::Kind::Move: pending.push_back({Raw::Move, input.fingerId, input.position}); break;
        case FedInput::Kind::Release: pending.push_back({Raw::Release, input.fingerId, input.position}); break;
        case FedInput::Kind::Cancel: pending.push_back({Raw::Cancel, input.fingerId, {}}); break;
        case FedInput::Kind::Key:
            // A key outside the enumeration (a damaged replay) is dropped rather than written past the array.
            if (input.key < Key::Count) pendingKeys[static_cast<std::size_t>(input.key)] = true;
            break;
    }
}

void Input::MarkTaken(int fingerId) {
    if (Finger* f = FindFinger(fingerId)) f->taken = true;
    for (Touch& t : current) {
        if (t.fingerId == fingerId) t.taken = true;
    }
}

bool Input::anyKeyDown() const {
    return std::any_of(std::begin(keysDown), std::end(keysDown), [](bool down) { return down; });
}

Input::Finger* Input::FindFinger(int fingerId) {
    for (Finger& f : fingers) {
        if (f.fingerId == fingerId) return &f;
    }
    return nullptr;
}

void Input::BeginFrame(World& world) {
    if (feedListener) feedListener->FrameBegins(world);
    // Touches that ended or were cancelled last frame are gone now.
    std::erase_if(fingers,
                  [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Cancelled; });
    for (Finger& f : fingers) {
        f.lastFramePosition = f.position;
        f.phase = TouchPhase::Stationary;
    }

    // A press and its release fed within one frame (a quick tap) must still show Began, so the
    // release waits for the next frame; so does anything that follows it.
    std::vector<RawEvent>& deferred = deferredScratch;
    deferred.clear();
    for (const RawEvent& e : pending) {
        Finger* f = FindFinger(e.fingerId);
        const bool endsNewTouch = (e.kind == Raw::Release || e.kind == Raw::Cancel) && f &&
                                  f->phase == TouchPhase::Began;
        const bool afterDeferred = std::any_of(deferred.begin(), deferred.end(),
                                               [&](const RawEvent& d) { return d.fingerId == e.fingerId; });
        if (endsNewTouch || afterDeferred) {
            deferred.push_back(e);
            continue;
        }
        switch (e.kind) {
            case Raw::Press:
                // A press for a finger already down (a lost release) starts it afresh.
                if (f) {
                    f->position = f->lastFramePosition = e.position;
                    f->phase = TouchPhase::Began;
                    f->taken = false;
                } else {
                    fingers.push_back({e.fingerId, e.position, e.position, TouchPhase::Began});
                }
                break;
            case Raw::Move:
                if (f && f->position != e.position) {
                    f->position = e.position;
                    // A touch that began this frame reports Began even if it also moved.
                    if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
                }
                break;
            case Raw::Release:
                if (f) {
                    f->position = e.position;
                    f->phase = TouchPhase::Ended;
                }
                break;
            case Raw::Cancel:
                if (f) f->phase = TouchPhase::Cancelled;
                break;
        }
    }
    // The two buffers trade places, so feeding touches frame after frame allocates nothing.
    pending.swap(deferred);

    current.clear();
    for (const Finger& f : fingers) {
        current.push_back({f.fingerId, f.position, f.position - f.lastFramePosition, f.phase, f.taken});
    }
    std::copy(std::begin(pendingKeys), std::end(pendingKeys), std::begin(keysDown));
    std::fill(std::begin(pendingKeys), std::end(pendingKeys), false);
}

}  // namespace engine
