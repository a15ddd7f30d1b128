#include "game/player/Controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameManager.h"

using engine::Touch;
using engine::TouchPhase;

void Controller::Awake() {
    _instance = this;
    Listen(GameManager::OnGameStart, &Controller::GameManager_OnGameStart);
    Listen(GameManager::OnGameReset, &Controller::GameManager_OnGameStart);
    Listen(GameManager::OnGameStop, &Controller::GameManager_OnGameStop);
    // Touches count from the moment the controller exists, also on the start screen.
    SetModeInGame();
}

void Controller::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void Controller::Update() {
    if (doAction) {
        (this->*doAction)();
    } else {
        ForgetLiftedFinger();
    }
}

void Controller::ForgetLiftedFinger() {
    if (fingerID == -1) return;
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input) return;
    for (const Touch& touch : input->touches()) {
        if (touch.fingerId == fingerID && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled)) {
            fingerID = -1;
        }
    }
}

void Controller::GameManager_OnGameStart() { SetModeInGame(); }
void Controller::GameManager_OnGameStop() { SetModeVoid(); }

void Controller::SetModeInGame() {
    doAction = &Controller::DoActionInGame;
    startMousePos = glm::vec2(0.0f);
    ClearMousePositions();
}

void Controller::SetModeVoid() { doAction = nullptr; }

bool Controller::IsOutsideGameZone(glm::vec3) const { return false; }

void Controller::DoActionInGame() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input) return;
    const auto& touches = input->touches();
    if (fingerID != -1 &&
        std::none_of(touches.begin(), touches.end(), [this](const Touch& t) { return t.fingerId == fingerID; })) {
        // It lifted while this component did not update (disabled); keeping it would ignore every
        // other finger and read the next press of the same id as a move without a start.
        fingerID = -1;
    }
    for (const Touch& touch : touches) {
        if (fingerID == -1) {
            // A finger freed earlier in this frame lets a touch that begins later in it be taken.
            if (touch.phase != TouchPhase::Began) continue;
            fingerID = touch.fingerId;
            touchInput = touch;
            StartTouch();
            return;
        }
        if (touch.fingerId != fingerID) continue;
        switch (touch.phase) {
            case TouchPhase::Moved:
                touchInput = touch;
                DragTouch();
                break;
            case TouchPhase::Ended:
                EndTouch();
                fingerID = -1;
                break;
            case TouchPhase::Cancelled:
                CancelTouch();
                fingerID = -1;
                break;
            case TouchPhase::Began:
                // The same finger pressed again without its release reaching us (a release lost
                // outside the window): the old touch ends like a cancel and this one starts. A
                // forced start that took this very touch earlier in the frame has started it.
                if (touchStartFrame != world().time().frameCount) {
                    CancelTouch();
                    touchInput = touch;
                    StartTouch();
                }
                break;
            case TouchPhase::Stationary: break;
        }
    }
}

void Controller::ForceStartTouch() {
    Controller* self = _instance;
    if (!self) return;
    const engine::Input* input = self->world().GetSystem<engine::Input>();
    if (!input) return;
    for (const Touch& touch : input->touches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) continue;
        self->fingerID = touch.fingerId;
        self->touchInput = touch;
        self->StartTouch();
        return;
    }
}

glm::vec2 Controller::Normalise(glm::vec2 pixels) const {
    // Every camera draws the whole screen, so without one set the screen's size is the same
    // answer; no search for a main camera on every move.
    glm::vec2 size;
    if (const engine::Camera* camera = mainCamera.Get()) {
        size = {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    } else if (const engine::Renderer* renderer = world().GetSystem<engine::Renderer>()) {
        size = glm::vec2(renderer->drawableSize());
    } else {
        size = {static_cast<float>(engine::Renderer::kDefaultWidth),
                static_cast<float>(engine::Renderer::kDefaultHeight)};
    }
    // A minimised window reports a zero size; a touch then has no meaningful place.
    return {size.x > 0.0f ? pixels.x / size.x : 0.0f, size.y > 0.0f ? pixels.y / size.y : 0.0f};
}

void Controller::StartTouch() {
    touchStartFrame = world().time().frameCount;
    startMouseTime = static_cast<float>(world().time().timeSinceLevelLoad());
    startMousePos = Normalise(touchInput.position);
    SetUpStartMousePosition(startMousePos);
    onTouchEnter.Raise(glm::vec3(startMousePos, 0.0f));
}

void Controller::DragTouch() {
    SaveMousePositions();
    const glm::vec2 finger = Normalise(touchInput.position);
    currentMousePos[0] = finger;
    const float distance = glm::distance(startMousePos, finger);
    distanceBtwStartAndDrag = distance - maxDistanceBtwStartAndDrag;
    if (distanceBtwStartAndDrag > 0.0f && distance > 0.0f) {
        startMousePos += (finger - startMousePos) * (distanceBtwStartAndDrag / distance);
        OnStartPosChanged.Raise(glm::vec3(startMousePos, 0.0f));
    }
    onTouchDrag.Raise(glm::vec3(finger, 0.0f));
}

void Controller::EndTouch() { onTouchRelease.Raise(GetMouseAmplitude()); }

void Controller::CancelTouch() { onTouchRelease.Raise(glm::vec3(0.0f)); }

void Controller::SaveMousePositions() {
    std::copy_backward(currentMousePos.begin(), currentMousePos.end() - 1, currentMousePos.end());
}

void Controller::SetUpStartMousePosition(glm::vec2 _start_mouse_position) {
    currentMousePos.fill(_start_mouse_position);
}

void Controller::ClearMousePositions() { currentMousePos.fill(glm::vec2(0.0f)); }

int Controller::SwipeSamples(float frameTime) {
    // A stopped clock (time scale 0) or a broken frame time reaches as far back as there is.
    if (!(frameTime > 0.0f)) return kHistorySize - 1;
    double samples = static_cast<double>(kSwipeWindow) / static_cast<double>(frameTime);
    // Frame times such as 1/30 s are not exact in a float, so a nominal 7.5 arrives as 7.4999…;
    // snapped to a thousandth first, a half still goes to its even neighbour.
    samples = std::round(samples * 1000.0) / 1000.0;
    if (samples >= kHistorySize - 1) return kHistorySize - 1;
    const double whole = std::floor(samples);
    const double rest = samples - whole;
    int k = static_cast<int>(whole);
    if (rest > 0.5 || (rest == 0.5 && k % 2 != 0)) ++k;
    return std::clamp(k, 0, kHistorySize - 1);
}

glm::vec3 Controller::GetMouseAmplitude() const {
    const int k = SwipeSamples(world().time().deltaTime());
    return glm::vec3(currentMousePos[0] - currentMousePos[static_cast<std::size_t>(k)], 0.0f);
}
