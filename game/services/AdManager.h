#pragma once
#include "engine/core/Component.h"

// The class-wide tuning of the revive and skip offers, and whether a level is being played.
class AdManager : public engine::Component {
public:
    static AdManager* Instance() { return _instance; }

    // Game overs in a row before a revive or a skip is offered.
    static inline int nbr_of_GameOver_before_revive = 1;
    static inline bool b_IsInGame = false;

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline AdManager* _instance = nullptr;
};
