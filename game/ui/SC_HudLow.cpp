/*
 * Shows the coin total and flies a pool of coin pictures towards it. Start builds the pool, writes
 * the saved total and hands the flight to the screen manager. CoinMoveAnimation then replaces any
 * flight under way with a new CoinFlight, which resets the pool and starts one AppearCoin and
 * later one MoveCoin per coin. These sequences share liCurrentCoin and address it by index. A
 * flight moves pictures only: it changes neither the saved total nor the counter's text.
 */
#include "game/ui/SC_HudLow.h"

#include <string>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"

namespace {

// A curve the data may leave out: `fallback` of the normalised time then.
float Curve(const engine::AnimationCurve& curve, float t, float fallback) {
    // The callers choose what a missing curve means: AppearCoin passes 1 for full size, MoveCoin
    // passes the time itself for a linear move.
    return curve.Length() > 0 ? curve.Evaluate(t) : fallback;
}

// A missing manager or end screen counts as no coins, so an unforced flight then does nothing.
int CollectedCoins() {
    const SC_UIManager* ui = SC_UIManager::Instance;
    const SC_EndScreen* end = ui ? ui->sc_endScreen.Get() : nullptr;
    return end ? end->i_CollectedCoins : 0;
}

}  // namespace

void SC_HudLow::VisitFields(SC_HudLow& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("txt_total_coins", s.txt_total_coins);
    f.Field("img_total_coins", s.img_total_coins);
    f.Field("parentCoinAnimation", s.parentCoinAnimation);
    f.Field("piecePrefab", s.piecePrefab);
    f.Field("endPositionCoins", s.endPositionCoins);
    f.Field("animCurveDisplay", s.animCurveDisplay);
    f.Field("animCurveMove", s.animCurveMove);
    f.Field("coinQuantity", s.coinQuantity);
    f.Field("minMoveDurationSpeed", s.minMoveDurationSpeed);
    f.Field("maxMoveDurationSpeed", s.maxMoveDurationSpeed);
    f.Field("minDisplaySpeed", s.minDisplaySpeed);
    f.Field("maxDisplaySpeed", s.maxDisplaySpeed);
}

void SC_HudLow::Start() {
    InstantiateCoin();
    WriteTotalCoins(SaveManager::saveContainer.progression.i_Coins);
    // Through a handle: the manager may outlive this screen, and then flies nothing.
    if (SC_UIManager* ui = SC_UIManager::Instance)
        ui->collectCalls.coinFlight = [hud = engine::MakeHandle(*this)](bool leagueBonus) {
            // The flag goes on as _forceAnimation: the collect sequence passes false for the
            // level's own coins and true for the league bonus.
            SC_HudLow* h = hud.Get();
            return h ? h->CoinMoveAnimation(leagueBonus) : engine::Co{};
        };
}

void SC_HudLow::WriteTotalCoins(int total) {
    if (engine::Text* t = txt_total_coins.Get()) t->text = std::to_string(total);
}

void SC_HudLow::InstantiateCoin() {
    engine::GameObject* parent = parentCoinAnimation.Get();
    // A quantity of 0 or less is a silent way to have no flight, while a missing prefab or parent
    // is logged. Either way the pool stays empty and CoinFlight's loops have nothing to run.
    if (coinQuantity <= 0 || piecePrefab.empty() || !parent) {
        if (coinQuantity > 0)
            engine::Log::Error(
                "SC_HudLow needs 'piecePrefab' and 'parentCoinAnimation' in the UI scene file: no coin "
                "flies to the counter");
        return;
    }
    // Coins are appended, so a second call would add another coinQuantity to the pool instead of
    // replacing it.
    for (int i = 0; i < coinQuantity; ++i) {
        engine::GameObject& coin = world().Instantiate(piecePrefab.name, &parent->transform());
        coin.SetActive(false);
        CurrentCoin c;
        c.CoinRect = engine::MakeHandle(coin.GetComponent<engine::RectTransform>());
        liCurrentCoin.push_back(c);
    }
}

engine::Co SC_HudLow::CoinMoveAnimation(bool _forceAnimation) {
    // Tested before anything is stopped, so an unforced call with no coins leaves a running flight
    // alone.
    if (!_forceAnimation && CollectedCoins() == 0) co_return;
    // The flight runs on this screen, so it stops with it; the caller then waits no longer.
    StopCoroutine(flight);
    flight = StartCoroutine(CoinFlight());
    // A later call overwrites `flight` while this one waits, so the wait is on a copy of its own.
    // With an empty pool the flight may already be over, hence the check before waiting.
    const engine::Coroutine mine = flight;
    if (world().coroutines().IsRunning(mine)) co_await mine;
}

void SC_HudLow::PrepareCoins() {
    engine::Random& random = world().random();
    for (CurrentCoin& c : liCurrentCoin) {
        // A coin's sequences run apart from the flight that started them: stopping the flight does
        // not stop them, and they can outlast it. Left running, an old move would drag the coin
        // away from its new place.
        StopCoroutine(c.appear);
        StopCoroutine(c.move);
        c.appear = c.move = {};
        engine::RectTransform* rect = c.CoinRect.Get();
        if (!rect) continue;
        const int x = random.Range(-kScatter, kScatter);
        const int y = random.Range(-kScatter, kScatter);
        rect->SetAnchoredPosition(glm::vec2(static_cast<float>(x), static_cast<float>(y)));
        // The anchored position has to reach the transform before StartPosition is read from it
        // below, or the move would start from the coin's previous place.
        rect->Apply();
        c.MoveDuration = random.Range(minMoveDurationSpeed, maxMoveDurationSpeed);
        c.DisplayDuration = random.Range(minDisplaySpeed, maxDisplaySpeed);
        // Zero before the coin is switched on, as it may wait for its turn: the twentieth starts
        // to appear at least 0.19 s after the first and would show at its old size until then.
        rect->transform().SetLocalScale(glm::vec3(0.0f));
        c.StartPosition = rect->transform().position();
        rect->gameObject().SetActive(true);
    }
}

engine::Co SC_HudLow::CoinFlight() {
    PrepareCoins();
    for (std::size_t i = 0; i < liCurrentCoin.size(); ++i) {
        liCurrentCoin[i].appear = StartCoroutine(AppearCoin(i));
        co_await engine::WaitForSeconds(kCoinSpacing);
    }
    // The moves wait for the last appear to start, not to finish: with 20 coins the first move
    // begins at least 0.2 s after the first appear.
    for (std::size_t i = 0; i < liCurrentCoin.size(); ++i) {
        liCurrentCoin[i].move = StartCoroutine(MoveCoin(i));
        co_await engine::WaitForSeconds(kCoinSpacing);
    }
}

void SC_HudLow::SetCoinScale(std::size_t index, float scale) {
    if (engine::RectTransform* rect = liCurrentCoin[index].CoinRect.Get())
        rect->transform().SetLocalScale(glm::vec3(scale));
}

engine::Co SC_HudLow::AppearCoin(std::size_t index) {
    const engine::Time& time = world().time();
    const double start = time.time;
    const float duration = liCurrentCoin[index].DisplayDuration;
    // Elapsed time is measured from the start in double and narrowed only as a difference, which
    // keeps it exact late in a long session. A duration of 0 or less skips the loop, so the
    // division never meets a zero.
    for (float elapsed = 0.0f; elapsed < duration; elapsed = static_cast<float>(time.time - start)) {
        SetCoinScale(index, Curve(animCurveDisplay, elapsed / duration, 1.0f));
        co_await engine::NextFrame();
    }
    // Frames rarely land on the exact end, so the full size is set outright, whatever value the
    // curve last gave.
    SetCoinScale(index, 1.0f);
}

engine::Co SC_HudLow::MoveCoin(std::size_t index) {
    const engine::Time& time = world().time();
    const double start = time.time;
    bool pulsed = false;
    // Every coin moves for the longest move, whatever its own: a quick one waits at the counter.
    for (float elapsed = 0.0f; elapsed < maxMoveDurationSpeed; elapsed = static_cast<float>(time.time - start)) {
        // Looked up again each frame, so no reference into the pool is used after a wait.
        CurrentCoin& c = liCurrentCoin[index];
        // A move of 0.2 s seen at 0.3 s gives 1.5, which the clamp below holds at the counter. A
        // duration of 0 counts as finished and puts the coin there at once.
        const float t = c.MoveDuration > 0.0f ? elapsed / c.MoveDuration : 1.0f;
        const float raw = Curve(animCurveMove, t, t);
        // Tested on the value before clamping. The flag keeps a coin resting at the counter from
        // pulsing every frame; each coin has its own, so 20 coins can give 20 pulses.
        if (!pulsed && raw > kHapticProgress) {
            pulsed = true;
            Haptic::HapticManager::CallHaptic(Haptic::HapticManager::HapticTypes::MediumImpact);
        }
        // An overshooting curve would otherwise carry the coin past the counter and shrink it
        // below kEndScale.
        const float p = glm::clamp(raw, 0.0f, 1.0f);
        // The counter is followed where it is in this frame.
        const engine::GameObject* end = endPositionCoins.Get();
        // Without an end object the target is the start, so the coin shrinks on the spot.
        const glm::vec3 target = end ? end->transform().position() : c.StartPosition;
        if (engine::RectTransform* rect = c.CoinRect.Get()) {
            rect->transform().SetPosition(c.StartPosition + p * (target - c.StartPosition));
            // Progress 0 gives scale 1, 0.5 gives 0.75 and 1 gives 0.5.
            rect->transform().SetLocalScale(glm::vec3(1.0f - (1.0f - kEndScale) * p));
        }
        co_await engine::NextFrame();
    }
    // A move stopped by a new flight never gets here; PrepareCoins has then already taken the coin
    // back.
    if (engine::RectTransform* rect = liCurrentCoin[index].CoinRect.Get()) rect->gameObject().SetActive(false);
}
