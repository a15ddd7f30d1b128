#pragma once
// A small label that reads "+5 !" for five coins earned, rises a little while it fades out, and
// destroys its own object at the end of that animation. Whoever creates one (a copy of its
// template) sets its number; nothing in a level's flow does so yet.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Text.h"

class UIEarnCoins : public engine::Component {
public:
    // ---- scene data; the label defaults to the object's own
    engine::Handle<engine::Text> text;
    float riseDistance = 80.0f;     // canvas units climbed over the animation
    float animationSeconds = 1.0f;  // real seconds: it reads the same in slow motion

    static void VisitFields(UIEarnCoins& e, engine::FieldVisitor& f);

    void SetCoinsNumber(int coinsNb);
    void EndAnim();

    void Awake() override;
    void Start() override;

private:
    engine::Co Animate();
};
