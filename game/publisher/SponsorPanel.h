#pragma once
// The rewarded video as the desktop shows it: a full-screen sponsor card of our own, drawn with
// the interface toolkit, over whatever screen asked for the video. It shows while the publisher
// services' video plays in the panel mode (SimulatedAdService, AdsMode::Panel): a ring and a
// number count the video's real seconds down (a revive freezes game time behind it), the card's
// ball bounces over a hoop and its coin spins, and the close button ends the video early, which
// does not earn the reward. When the countdown runs out the video closes by itself as watched.
// Scripted videos (--ads, headless) draw nothing. Reached through Instance, not by a screen name.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/publisher/AdService.h"
#include "game/ui/SC_UI_Screen.h"

class SponsorPanel : public SC_UI_Screen {
public:
    static inline SponsorPanel* Instance = nullptr;

    // ---- scene data
    engine::Handle<engine::Text> countdownText;   // whole seconds left, rounded up: "5" to "1"
    engine::Handle<engine::Image> countdownRing;  // filled by the share of the video left
    engine::Handle<engine::RectTransform> ball;   // bounces on the card
    engine::Handle<engine::RectTransform> coin;   // spins about its upright axis
    float bounceHeight = 220.0f;                  // canvas units of the ball's bounce
    float bounceSeconds = 0.8f;                   // real seconds of one bounce

    static void VisitFields(SponsorPanel& s, engine::FieldVisitor& f);

    // The close button: the video ends now, not watched.
    void OnClickClose();

    // The whole seconds the countdown shows with `secondsLeft` to go: 0.2 s left still shows 1.
    static int CountdownNumber(float secondsLeft);

    void Awake() override;
    // Follows the video: shows with it, counts down and animates the card, hides when it closes.
    void Update() override;
    void OnDestroy() override;

private:
    static publisher::SimulatedAdService* Video();
    void Animate(const publisher::SimulatedAdService& video);

    glm::vec2 ballRest{0.0f};  // the ball's place on the card, read from the data
    bool restKnown = false;
};
