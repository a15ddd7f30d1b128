#pragma once
// What a screen calls to offer a reward for a video: `planned` runs when the video was watched
// to the end, `cancel` when it was not. With no video ready nothing runs, and the offer stays.
#include <functional>

#include "engine/core/Component.h"

class AdActionManager : public engine::Component {
public:
    using Action = std::function<void()>;

    static AdActionManager* Instance() { return _instance; }

    static void AskForAd(Action planned, Action cancel);

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline AdActionManager* _instance = nullptr;
};
