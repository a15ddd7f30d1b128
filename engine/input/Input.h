#pragma once
// Touches and keys. A device layer (the SDL window driver) or a test/bot feeds raw finger and key
// events between frames; BeginFrame turns them into this frame's touch list with Unity-style
// phases, so every component sees the same state for the whole frame.
//
// Positions are in pixels with the origin at the bottom left of the screen.
//
//   fed this frame        phase seen this frame
//   Press                 Began
//   Move (moved)          Moved        (no move: Stationary)
//   Release               Ended        (the touch is gone next frame)
//   Cancel                Cancelled    (the touch is gone next frame)
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/System.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
    // A widget took it at its press (see engine/ui/EventSystem.h); it stays taken until it ends.
    // Everything still sees the touch; only what must not react to the interface skips it.
    bool taken = false;
};

// The keys the game and its debug tools use; the device layer maps its own codes onto these.
enum class Key : std::uint8_t { Escape, Space, Return, Back, F3, Left, Right, Up, Down, R, Count };

// One feeding call, as it was made.
struct FedInput {
    enum class Kind : std::uint8_t { Press, Move, Release, Cancel, Key };
    Kind kind = Kind::Press;
    int fingerId = 0;          // touches
    glm::vec2 position{0.0f};  // Press, Move, Release
    Key key = Key::Escape;     // Kind::Key
    bool operator==(const FedInput&) const = default;
};

// Sees everything fed, whoever feeds it (the window's pointer, the bot, a demo), and the moment
// BeginFrame takes it: what a replay's recorder needs to feed the same again, frame by frame.
class InputFeedListener {
public:
    virtual ~InputFeedListener() = default;
    virtual void Fed(const FedInput& input) = 0;
    // BeginFrame is about to read everything fed since the last one.
    virtual void FrameBegins(World& world) = 0;
};

class Input : public System {
public:
    // ---- feeding (device layer, tests, bot): takes effect at the next BeginFrame
    void Press(int fingerId, glm::vec2 position);
    void Move(int fingerId, glm::vec2 position);
    void Release(int fingerId, glm::vec2 position);
    void Cancel(int fingerId);
    void PressKey(Key key);
    // Any feeding call, as a listener saw it.
    void Feed(const FedInput& input);
    // At most one listener; null removes it. It must outlive its registration.
    void SetFeedListener(InputFeedListener* listener) { feedListener = listener; }
    // The interface's event system marks the touches it takes, for this frame and the rest of
    // the touch's life.
    void MarkTaken(int fingerId);

    // ---- queries (this frame)
    int touchCount() const { return static_cast<int>(current.size()); }
    const Touch& GetTouch(int index) const { return current.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return current; }
    bool GetKeyDown(Key key) const { return keysDown[static_cast<std::size_t>(key)]; }
    bool anyKeyDown() const;

    void BeginFrame(World&) override;

private:
    enum class Raw : std::uint8_t { Press, Move, Release, Cancel };
    struct RawEvent {
        Raw kind;
        int fingerId;
        glm::vec2 position;
    };
    struct Finger {
        int fingerId;
        glm::vec2 position;
        glm::vec2 lastFramePosition;
        TouchPhase phase;
        bool taken = false;
    };

    Finger* FindFinger(int fingerId);

    std::vector<RawEvent> pending;
    std::vector<RawEvent> deferredScratch;  // BeginFrame's working list, kept for its capacity
    std::vector<Finger> fingers;            // live fingers, in the order they went down
    std::vector<Touch> current;
    bool pendingKeys[static_cast<std::size_t>(Key::Count)] = {};
    bool keysDown[static_cast<std::size_t>(Key::Count)] = {};
    InputFeedListener* feedListener = nullptr;
};

}  // namespace engine
