#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::Press(int fingerId, glm::vec2 position) { pending.push_back({Raw::Press, fingerId, position}); }
void Input::Move(int fingerId, glm::vec2 position) { pending.push_back({Raw::Move, fingerId, position}); }
void Input::Release(int fingerId, glm::vec2 position) { pending.push_back({Raw::Release, fingerId, position}); }
void Input::Cancel(int fingerId) { pending.push_back({Raw::Cancel, fingerId, {}}); }
void Input::PressKey(Key key) { pendingKeys[static_cast<std::size_t>(key)] = true; }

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

void Input::BeginFrame(World&) {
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
