#pragma once
// The global time scale for slow motion, with the physics step kept proportional to it so that
// slowed physics still gets as many steps per game second and stays smooth.
#include "engine/core/Component.h"

class TimeManager : public engine::Component {
public:
    // The physics step at normal speed, in game seconds.
    static inline float fixedDeltaTime = 0.02f;

    static TimeManager* Instance() { return _instance; }

    // Scale 0 stops game time and physics; the step is then 0 and no step runs.
    void ChangeTime(float newTimeScale);
    void ResetTime();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline TimeManager* _instance = nullptr;
};
