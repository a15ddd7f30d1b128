#include "game/flow/TimeManager.h"

#include "engine/core/World.h"

void TimeManager::Awake() {
    world().time().fixedDeltaTime = fixedDeltaTime;
    _instance = this;
}

void TimeManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void TimeManager::ChangeTime(float newTimeScale) {
    // Slow-motion curves may undershoot below 0; a negative (or NaN) scale would run time
    // backwards or poison every clock, so it counts as a stop.
    const float scale = newTimeScale > 0.0f ? newTimeScale : 0.0f;
    engine::Time& time = world().time();
    time.timeScale = scale;
    time.fixedDeltaTime = fixedDeltaTime * scale;
}

void TimeManager::ResetTime() {
    engine::Time& time = world().time();
    time.timeScale = 1.0f;
    time.fixedDeltaTime = fixedDeltaTime;
}
