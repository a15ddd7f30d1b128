#pragma once
// The bottom HUD (screen name "HUDLow"): the player's coin total beside its coin icon, and the
// coin flight that shows coins going into it: a pool of coin pictures that pop in scattered over
// the screen, one after another, then fly one after another into the counter, shrinking to half.
// The collect sequence runs the flight after each level; the league bonus and the timed gift
// force it even when the level earned nothing.
//
// The pool is built once, at start, and every flight reuses it; its coins are switched off
// between flights. A flight started while the last one still runs stops it and takes its coins
// back (whoever waited for the old one is let go).
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UI_Screen.h"

// One coin of the flight's pool, with what each flight draws for it.
struct CurrentCoin {
    engine::Handle<engine::RectTransform> CoinRect;
    glm::vec3 StartPosition{0.0f};  // world (screen pixels) where its move starts
    float MoveDuration = 0.0f;      // game seconds, drawn for each flight
    float DisplayDuration = 0.0f;
    // The coin's appear and move sequences under way, stopped when a new flight takes it.
    engine::Coroutine appear, move;
};

class SC_HudLow : public SC_UI_Screen {
public:
    // ---- scene data
    engine::Handle<engine::Text> txt_total_coins;   // the total as a plain decimal number
    engine::Handle<engine::Image> img_total_coins;  // the coin icon: where other coin bursts fly
    engine::Handle<engine::GameObject> parentCoinAnimation;
    engine::TemplateRef piecePrefab;  // one flight coin, a screen-space picture
    engine::Handle<engine::GameObject> endPositionCoins;
    engine::AnimationCurve animCurveDisplay;  // normalised time to scale; none: full size at once
    engine::AnimationCurve animCurveMove;     // normalised time to progress 0..1; none: linear
    int coinQuantity = 20;
    float minMoveDurationSpeed = 0.2f, maxMoveDurationSpeed = 0.4f;  // game seconds
    float minDisplaySpeed = 0.2f, maxDisplaySpeed = 0.4f;

    // ---- state
    std::vector<CurrentCoin> liCurrentCoin;  // the pool, in creation order

    // Game seconds between two coins' appear (then move) starts; at least a frame.
    static constexpr double kCoinSpacing = 0.01;
    // A coin scatters to a whole anchored position in [-kScatter, kScatter) on each axis.
    static constexpr int kScatter = 500;
    // A coin's move pulses the phone once, the first time its curve passes this.
    static constexpr float kHapticProgress = 0.8f;
    static constexpr float kEndScale = 0.5f;  // a coin's scale where its move ends

    static void VisitFields(SC_HudLow& s, engine::FieldVisitor& f);

    // The flight, for the caller to run or wait for; it ends kCoinSpacing after the last coin
    // has begun its move, not when the moves end. Unforced, it flies nothing when the end
    // screen holds no collected coin.
    engine::Co CoinMoveAnimation(bool _forceAnimation);
    engine::Co ForceCoinMoveAnimation() { return CoinMoveAnimation(true); }
    // Builds the pool: coinQuantity switched-off copies of piecePrefab under parentCoinAnimation.
    void InstantiateCoin();
    // Writes `total` into the counter.
    void WriteTotalCoins(int total);

    // The pool and the saved total; joins the flight to the screen manager's collect sequence.
    void Start() override;

private:
    engine::Coroutine flight;  // the flight under way, stopped by the next one
    engine::Co CoinFlight();
    engine::Co AppearCoin(std::size_t index);
    engine::Co MoveCoin(std::size_t index);
    // Takes every coin back from a flight still under way and scatters it for a new one.
    void PrepareCoins();
    void SetCoinScale(std::size_t index, float scale);
};
