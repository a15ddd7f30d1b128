#pragma once
// The offer to revive after a death, reached through Instance (never by a screen name). The game
// stands frozen (time scale 0) behind a revive button with a ten-second countdown ring and, after
// a second, a no-thanks button. A video watched to the end revives the player where it fell;
// no-thanks, or a video closed early, loses the level. Everything here runs on real time, since
// game time stands still while the offer is open. The skip object stays hidden: the end screen
// offers the skip.
//
// Choices of this game:
// - The countdown reaching 0 gives nothing up: the offer waits at "0s", empty ring, for a choice.
// - One answer per offer: once it has closed (revived or lost), a late video answer or a tap still
//   under way changes nothing, so a level lost by no-thanks while a video plays is never revived
//   afterwards, and a level is never ended twice.
// - The screen stands outside the manager's list: the manager's ClearScreens never reaches it, so
//   "guiClick:rewardedAd:revive:proposed" goes out only when ShowScreen is called on it.
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UI_Screen.h"

class ScreenReviveOrSkip : public SC_UI_Screen {
public:
    static inline ScreenReviveOrSkip* Instance = nullptr;

    // ---- scene data
    engine::Handle<engine::GameObject> timerGameObject;  // the ring and its number
    engine::Handle<engine::Image> timerImage;            // filled by the time left
    engine::Handle<engine::Text> timerText;              // the time left in whole seconds, "10s"
    engine::Handle<engine::GameObject> reviveGameObject;
    // Faded in through its CanvasGroup (one is added when the data gives none).
    engine::Handle<engine::GameObject> noThanksGameObject;
    engine::Handle<engine::GameObject> skipGameObject;  // always hidden
    int maxTimerValue = 10;                             // seconds of the countdown
    float menuDisappearanceDelay = 0.35f;               // real seconds of a deferred hide
    // The no-thanks button's alpha over the fade's normalised time; linear when the data gives none.
    engine::AnimationCurve animationFade;

    // When the no-thanks button comes (real seconds after the offer opens) and how long it fades.
    static constexpr float kNoThanksDelay = 1.0f;
    static constexpr float kNoThanksFade = 1.0f;
    static constexpr float kRevivePop = 0.25f;  // real seconds of the revive button's pop

    // ---- state
    float currentTimerValue = 0.0f;  // seconds left
    // What a watched video does: Revive once the offer has opened; none before.
    using Action = void (ScreenReviveOrSkip::*)();
    Action plannedAction = nullptr;

    static void VisitFields(ScreenReviveOrSkip& s, engine::FieldVisitor& f);

    // Opens the offer: freezes the game, starts the countdown and the no-thanks fade, pops the
    // revive button. The player calls it 1 s of real time after a death that may be revived.
    void InitButton_Revive();
    // The revive button: stops and hides the countdown, asks for a video and sends the "try"
    // event. With no video ready nothing else changes and the button can be tapped again.
    void AdRequest();
    // The planned action of a watched video: closes the offer and stands the player up again.
    void Revive();
    // No-thanks, and the cancel action of a video not watched: closes the offer, the level is lost.
    void Failure();

    void HideMenu();
    void ResetStateInit();
    // Stops the countdown, hides the menu (after menuDisappearanceDelay when `partial`), and
    // gives the game its time back.
    void ResetStateEnd(bool partial);
    engine::Co HideMenuDelayed();
    engine::Co Timer();
    engine::Co ObjectEnableAndFadeIn(float delay, float duration, engine::Handle<engine::GameObject> _t_Object);

    // The base behaviour, then the "proposed" design event, on showing and on hiding alike.
    void ShowScreen(bool _b) override;

    // Between InitButton_Revive and the answer that closes the offer.
    bool isOffering() const { return offering; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Coroutine timer;
    engine::Coroutine noThanksFade;
    engine::Coroutine deferredHide;
    bool offering = false;
};
