#pragma once
// The touch controller: reads the touch screen once per frame and turns the touches of one finger
// into four class-wide events, the start of a touch, each move, the release with a short-term
// swipe vector, and a change of the touch's anchor. Every position it hands out is normalised to
// the camera's pixel size: screen fractions from 0 to 1 on both axes, origin at the bottom left,
// whatever the device's resolution; the z of every event vector is 0.
//
// The anchor (the touch's start position) follows the finger on a leash: a move that takes the
// finger farther than `maxDistanceBtwStartAndDrag` from it pulls the anchor along the straight
// line until it is exactly the leash length behind, and says so with OnStartPosChanged before the
// move's onTouchDrag.
//
// Every touch is seen, also one a widget took at its press (Touch::taken): the skin shop pages
// with it and a level start takes a finger already down. Whoever must not react to the interface
// (steering) asks `isTouchTaken()`.
//
// A touch the platform cancels (focus loss, a second window) ends the tracking like a release but
// with a zero swipe: onTouchRelease is raised with (0, 0, 0) and the finger is no longer tracked.
// Listeners thus stop what the finger was doing (the player stops running, the shop settles its
// page), and a cancel can never read as a swipe (no flip in `dodge`). Likewise a tracked finger
// that lifts or is cancelled while the mode is void is forgotten then, without an event, and one
// that is gone from the screen at a processed frame (the component was disabled meanwhile) is
// forgotten there: a stale id would ignore every other finger and turn the next press of the same
// id (the mouse is always finger 0) into moves without a start. A press of the tracked finger
// while it is still down (its release was lost) ends the old touch as a cancel and starts anew.
//
// Modes: in game (touches processed) from creation, after OnGameStart and after OnGameReset; void
// (nothing processed) after OnGameStop. Entering the in-game mode clears the anchor and the
// history but keeps the tracked finger. Nothing here allocates per frame.
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

class Controller : public engine::Component {
public:
    static constexpr int kHistorySize = 60;
    // The swipe vector spans about this many game seconds of moves.
    static constexpr float kSwipeWindow = 0.25f;

    // The anchor, normalised, when the tracked touch starts.
    static inline engine::Event<glm::vec3> onTouchEnter;
    // The finger's position, normalised, on every move of the tracked finger.
    static inline engine::Event<glm::vec3> onTouchDrag;
    // The swipe vector when the tracked finger lifts; (0, 0, 0) when the platform cancels it.
    static inline engine::Event<glm::vec3> onTouchRelease;
    // The new anchor, normalised, when a move pulls it along.
    static inline engine::Event<glm::vec3> OnStartPosChanged;

    // Game seconds since the level was loaded, taken at the start of the last touch.
    static inline float startMouseTime = 0.0f;

    // ---- scene data
    // Leash between anchor and finger, in normalised screen units (a distance mixing fractions of
    // width and of height). The Gameplay scene gives it; 0 (the anchor glued to the finger) only
    // until it does.
    float maxDistanceBtwStartAndDrag = 0.0f;
    // The camera whose pixel size normalises positions; unset, the screen's size (the same).
    engine::Handle<engine::Camera> mainCamera;

    // ---- state
    glm::vec2 startMousePos{0.0f};
    std::array<glm::vec2, kHistorySize> currentMousePos{};  // newest at index 0
    int fingerID = -1;
    engine::Touch touchInput;
    float distanceBtwStartAndDrag = 0.0f;
    // The per-frame mode action, or null for none.
    void (Controller::*doAction)() = nullptr;

    static Controller* Instance() { return _instance; }

    // A finger already on the screen becomes the tracked touch and starts at once; called at
    // every level start. Nothing happens when no finger is down or no controller exists.
    static void ForceStartTouch();

    // Whether the tracked (or last tracked) touch was taken by a widget at its press.
    bool isTouchTaken() const { return touchInput.taken; }
    bool isTracking() const { return fingerID != -1; }

    void SetModeInGame();
    void SetModeVoid();
    void DoActionInGame();

    // The whole screen counts.
    bool IsOutsideGameZone(glm::vec3 position) const;

    void StartTouch();
    void DragTouch();
    void EndTouch();
    // The platform took the tracked touch away: release without a swipe (see the top).
    void CancelTouch();

    void SaveMousePositions();
    void SetUpStartMousePosition(glm::vec2 _start_mouse_position);
    void ClearMousePositions();
    // history[0] − history[k], k the number of move samples in kSwipeWindow at this frame's
    // scaled frame time (nearest, a half to the even neighbour, clamped to 0..59).
    glm::vec3 GetMouseAmplitude() const;
    // The history index the swipe vector reaches back to for a frame of `frameTime` game seconds.
    static int SwipeSamples(float frameTime);

    void GameManager_OnGameStart();
    void GameManager_OnGameStop();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // While void: a tracked finger that lifts is forgotten silently (no event).
    void ForgetLiftedFinger();
    glm::vec2 Normalise(glm::vec2 pixels) const;

    // The frame of the last StartTouch, so a touch is never started twice in one frame.
    std::uint64_t touchStartFrame = ~std::uint64_t{0};

    static inline Controller* _instance = nullptr;
};
