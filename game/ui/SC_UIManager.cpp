#include "game/ui/SC_UIManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/SaveManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"

namespace {

// Real seconds the prompt outlasts a level's start.
constexpr double kPressStartHideDelay = 0.2;
// How the floating text's label and icon fade out.
constexpr engine::Ease kCoinTextFade = engine::Ease::InQuart;
// The fade's length when no level manager gives its combo window: a new level manager's window.
constexpr float kCoinTextFallbackSeconds = 1.0f;

// The screen in pixels, as a canvas covers it (its reference size when nothing renders).
glm::ivec2 ScreenPixels(const engine::Canvas& canvas) {
    return glm::ivec2(canvas.size() * canvas.scaleFactor() + 0.5f);
}

}  // namespace

void SC_UIManager::VisitFields(SC_UIManager& m, engine::FieldVisitor& f) {
    f.Field("li_screens", m.li_screens);
    f.Field("coinOnScreenText", m.coinOnScreenText);
    f.Field("coinOnScreenImage", m.coinOnScreenImage);
    f.Field("coinOnScreenCurve", m.coinOnScreenCurve);
    f.Colours("coinOnScreenColors", m.coinOnScreenColors);
    f.Field("debug_displayCoin", m.debug_displayCoin);
    f.Field("continueMatchButton", m.continueMatchButton);
    f.Field("animationPop", m.animationPop);
    f.Field("dunkJaugeParent", m.dunkJaugeParent);
    f.Field("dunkJaugeArrowTransform", m.dunkJaugeArrowTransform);
    f.Field("dunkJaugeArrowRange", m.dunkJaugeArrowRange);
    f.Field("dunkGaugeImage", m.dunkGaugeImage);
    f.Field("dunkGaugeZoneImages", m.dunkGaugeZoneImages);
    f.Field("endGauge", m.endGauge);
    f.Field("mediumGauge", m.mediumGauge);
    f.Field("hardGauge", m.hardGauge);
    f.Field("endToMediumDistanceTransition", m.endToMediumDistanceTransition);
    f.Field("mediumToHardDistanceTransition", m.mediumToHardDistanceTransition);
    f.Field("minDistance", m.minDistance);
    f.Field("maxDistance", m.maxDistance);
    f.Field("minCursorTimePerTick", m.minCursorTimePerTick);
    f.Field("maxCursorTimePerTick", m.maxCursorTimePerTick);
    f.Field("defaultTimePerTick", m.defaultTimePerTick);
    f.Field("goodDunkText", m.goodDunkText);
    f.Field("perfectDunkText", m.perfectDunkText);
    f.Field("failDunkText", m.failDunkText);
    f.Field("fullFailDunkText", m.fullFailDunkText);
    f.Field("goodDunkcanvasGroup", m.goodDunkcanvasGroup);
    f.Field("perfectDunkcanvasGroup", m.perfectDunkcanvasGroup);
    f.Field("failDunkcanvasGroup", m.failDunkcanvasGroup);
}

void SC_UIManager::Awake() {
    Instance = this;
    // Every object of the UI scene exists by now (all are built before any Awake); the screens
    // stay where they are for the scene's life.
    sc_endScreen = engine::MakeHandle(world().FindObjectOfType<SC_EndScreen>(true));
    start_screen = engine::MakeHandle(world().FindObjectOfType<StartScreen>(true));
    sc_fadeScreen = engine::MakeHandle(world().FindObjectOfType<SC_FadeScreen>(true));
    keyScreen = engine::MakeHandle(world().FindObjectOfType<KeyScreen>(true));
    shopScreen = engine::MakeHandle(world().FindObjectOfType<ShopScreen>(true));
    sc_hudLowScreen = engine::MakeHandle(world().FindObjectOfType<SC_HudLow>(true));
    sc_hudHighScreen = engine::MakeHandle(world().FindObjectOfType<SC_HudHighScreen>(true));
    Listen(OnUiStartGame, &SC_UIManager::UiStartGame);
    Listen(OnUiEndGame, &SC_UIManager::UiEndGame);
    Listen(GameManager::OnGameReset, &SC_UIManager::GameManager_OnGameReset);
    // Said once here rather than at every coin; the manager itself must go on running the screens.
    if (coinOnScreenText && coinOnScreenColors.empty())
        engine::Log::Error(
            "SC_UIManager has no 'coinOnScreenColors': no coin text will show until the UI scene "
            "file gives at least one colour");
    if (engine::GameObject* gauge = dunkJaugeParent.Get()) gauge->SetActive(false);
    // Said once; the swing stays as described only up to a quarter turn each side.
    if (!(dunkJaugeArrowRange <= kMaxArrowRange)) {
        engine::Log::Error("SC_UIManager: 'dunkJaugeArrowRange' " + std::to_string(dunkJaugeArrowRange) +
                           " is above 90 degrees; the gauge swings 90");
        dunkJaugeArrowRange = kMaxArrowRange;
    }
}

void SC_UIManager::Start() {
    // Inactive ones too: the screens not shown yet, the settings panel, the shop's pages.
    SoundManager::InitButtons(world().FindObjectsOfType<engine::Button>(true));
}

void SC_UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SC_UIManager::StaticShowScreen(bool _b, const std::string& _s) {
    if (!Instance) return;
    for (const engine::Handle<SC_UI_Screen>& handle : Instance->li_screens) {
        if (SC_UI_Screen* screen = handle.Get(); screen && screen->s_screen_name == _s) {
            screen->ShowScreen(_b);
            return;
        }
    }
}

void SC_UIManager::EndGame(bool won) { OnUiEndGame.Raise(won); }

void SC_UIManager::OnClickStartGame() {
    if (startCountdown) return;
    StartScreen* start = start_screen.Get();
    if (!start || !start->has_starttimer) {
        OnUiStartGame.Raise();
        return;
    }
    startCountdown = true;
    StartCoroutine(StartCountdown());
}

engine::Co SC_UIManager::StartCountdown() {
    if (StartScreen* start = start_screen.Get()) co_await start->LaunchTimerCoroutine([] { OnUiStartGame.Raise(); });
    startCountdown = false;
}

void SC_UIManager::ClearScreens() {
    for (const engine::Handle<SC_UI_Screen>& handle : li_screens)
        if (SC_UI_Screen* screen = handle.Get()) screen->ShowScreen(false);
}

void SC_UIManager::SkipLevel() {
    ClearScreens();
    ShowScreen("HUDLow");
    ShowScreen("StartScreen");
}

// ---- the transitions ------------------------------------------------------------------------------

bool SC_UIManager::StartCollect(bool success) {
    if (collecting) return false;
    collecting = true;
    StartCoroutine(CollectEndScreenCoroutine(success));
    return true;
}

engine::Co SC_UIManager::CollectEndScreenCoroutine(bool success) {
    collecting = true;
    if (collectCalls.coinCountdown) collectCalls.coinCountdown();
    if (collectCalls.coinFlight) co_await collectCalls.coinFlight(false);
    co_await engine::WaitForSeconds(kCollectPause);

    if (success && collectCalls.isGoingToNextLeague && collectCalls.isGoingToNextLeague()) {
        if (collectCalls.coinFlight) co_await collectCalls.coinFlight(true);
        if (collectCalls.lerpPointsCollected) collectCalls.lerpPointsCollected();
        // The objective of the league being left: read before the promotion under the black
        // screen moves the board on.
        if (collectCalls.leagueObjective)
            SaveManager::saveContainer.progression.i_Coins += collectCalls.leagueObjective();
        co_await engine::WaitForSeconds(kCollectPause);
    }

    if (SC_FadeScreen* fade = sc_fadeScreen.Get()) co_await fade->FadeOut(kFadeSeconds, kFadeColour);
    if (success && collectCalls.checkIfGoingToNewLeague) collectCalls.checkIfGoingToNewLeague();
    OnCollectMid.Raise(success);

    HideScreen("EndScreen");
    HideScreen("EndScreenTeamMatch");
    // The key count as the reset left it: the chest screen opens on exactly a full set.
    if (SaveManager::saveContainer.progression.i_key == LevelManager::kMaxKeys) {
        ShowScreen("HUDLow");
        ShowScreen("KeyScreen");
    } else {
        HideScreen("HUDLow");
        ShowScreen("StartScreen");
    }
    HideScreen("HUDHigh");
    HideScreen("TournamentScreen");
    co_await engine::WaitForSeconds(kUnderBlack);
    if (SC_FadeScreen* fade = sc_fadeScreen.Get()) co_await fade->FadeIn(kFadeSeconds, kFadeColour);
    collecting = false;
}

void SC_UIManager::CallDebugMonet() {
    if (SDKs::Manager* sdk = SDKs::Manager::Instance()) sdk->services().OpenAdTestSuite();
}

void SC_UIManager::OnClickContinueMatch() {
    if (engine::GameObject* button = continueMatchButton.Get()) button->SetActive(false);
    StartCoroutine(NextMatchFade());
}

engine::Co SC_UIManager::NextMatchFade() {
    if (SC_FadeScreen* fade = sc_fadeScreen.Get()) co_await fade->FadeOut(kFadeSeconds, kFadeColour);
    co_await engine::WaitForSeconds(kUnderBlack);
    ClearScreens();
    ShowScreen("HUDLow");
    ShowScreen("StartScreen");
    // The level starts at once; its start hides the start screen again.
    OnUiStartGame.Raise();
    if (SC_FadeScreen* fade = sc_fadeScreen.Get()) co_await fade->FadeIn(kFadeSeconds, kFadeColour);
}

engine::Co SC_UIManager::DelayedBoolChange(std::function<void()> act, double delay) {
    co_await engine::WaitForSecondsRealtime(delay);
    if (act) act();
}

engine::Co SC_UIManager::ObjectPop(float duration, engine::Handle<engine::GameObject> _t_Object) {
    engine::GameObject* object = _t_Object.Get();
    if (!object) co_return;
    object->SetActive(true);
    const engine::Time& time = world().time();
    const double start = time.unscaledTime;
    while (duration > 0.0f) {
        const float elapsed = static_cast<float>(time.unscaledTime - start);
        if (elapsed > duration) break;
        // The sequence runs on the caller, which may outlive the manager: the curve is read
        // through it only while it is still the manager. Without a curve in the data, or
        // without the manager, the object simply stands at its full size.
        const bool curved = Instance == this && animationPop.Length() > 0;
        const float s = curved ? animationPop.Evaluate(elapsed / duration) : 1.0f;
        object->transform().SetLocalScale(glm::vec3(s));
        co_await engine::NextFrame();
        object = _t_Object.Get();
        if (!object) co_return;
    }
    object->transform().SetLocalScale(glm::vec3(1.0f));
}

void SC_UIManager::UiStartGame() {
    pressStartHide = StartCoroutine(DelayedBoolChange([this] { pressStartDisplayed = false; }, kPressStartHideDelay));
    // In this order: a screen that is absent from the scene is skipped by its name.
    HideScreen("StartScreen");
    HideScreen("HUDLow");
    ShowScreen("HUDHigh");
    comboWaiting = 0;
    Analytics::AnalyticsManager::LevelProgressionEvent(Analytics::AnalyticsManager::ProgressionStatus::Start);
    AdManager::b_IsInGame = true;
}

void SC_UIManager::UiEndGame(bool won) {
    // A level that ends within the delay must not have its prompt hidden afterwards. Only that
    // wait stops: the floating texts still showing finish their fade.
    StopCoroutine(pressStartHide);
    pressStartHide = {};
    pressStartDisplayed = true;
    AdManager::b_IsInGame = false;
    ShowScreen("EndScreen");
    ShowScreen("HUDLow");
    ShowScreen("HUDHigh");
    // A won level's Complete goes out from the level, before its number advances.
    if (!won) Analytics::AnalyticsManager::LevelProgressionEvent(Analytics::AnalyticsManager::ProgressionStatus::Fail);
}

void SC_UIManager::ShowAddCoinText(int coins, int comboCount) {
    if (!debug_displayCoin) return;
    StartCoroutine(CooldownDisplayCoinText(coins, comboCount));
}

engine::Co SC_UIManager::CooldownDisplayCoinText(int coins, int comboCount) {
    // A text whose turn has passed waits for the next combo to climb back to its index; it is
    // never dropped.
    while (comboWaiting != comboCount) co_await engine::NextFrame();
    DODisplayCoinText(coins, comboCount);
}

void SC_UIManager::DODisplayCoinText(int coins, int comboCount) {
    StartCoroutine(DelayedBoolChange([this] { ++comboWaiting; }, kCoinTextSpacing));
    engine::Text* text = coinOnScreenText.Get();
    engine::Image* icon = coinOnScreenImage.Get();
    if (!text || coinOnScreenColors.empty()) return;
    const glm::vec4 colour = coinOnScreenColors[static_cast<std::size_t>(
        std::clamp(comboCount, 0, static_cast<int>(coinOnScreenColors.size()) - 1))];

    // The label's parent carries the icon too; a label straight under the canvas moves alone
    // rather than moving the whole interface.
    engine::Transform* holder = text->transform().parent();
    engine::Transform& parent = holder && !holder->gameObject().GetComponent<engine::Canvas>() ? *holder
                                                                                               : text->transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    // Stopped where they stand: the previous text's fade would otherwise reset the count it
    // no longer owns.
    tweens.Kill(&parent);
    tweens.Kill(text);
    if (icon) tweens.Kill(icon);

    parent.gameObject().SetActive(true);
    if (engine::Canvas* canvas = parent.gameObject().GetComponentInParent<engine::Canvas>()) {
        // Placed in screen pixels over the canvas as it stands this frame.
        canvas->Layout();
        const glm::ivec2 screen = ScreenPixels(*canvas);
        parent.SetPosition(
            glm::vec3(static_cast<float>(screen.x / 2), static_cast<float>(screen.y / 2 + kCoinTextLift), 0.0f));
    }
    text->text = "+" + std::to_string(coins + comboCount);
    text->color = colour;
    const float growth = std::clamp(static_cast<float>(comboCount) / static_cast<float>(kCoinTextFullComboIndex), 0.0f,
                                    1.0f);
    parent.SetLocalScale(glm::vec3(1.0f + kCoinTextGrowth * growth));
    if (icon) icon->color = glm::vec4(1.0f);

    const float duration = LevelManager::Instance ? LevelManager::Instance->cooldownComboTimer
                                                  : kCoinTextFallbackSeconds;
    engine::Tween rise = tweens
                             .To<glm::vec3>(
                                 &parent, [&parent] { return parent.position(); },
                                 [&parent](glm::vec3 p) { parent.SetPosition(p); },
                                 glm::vec3(0.0f, kCoinTextRise, 0.0f), duration)
                             .SetRelative()
                             .SetUpdate(true);
    // Without a curve in the data the rise keeps the default ease rather than standing still.
    if (coinOnScreenCurve.Length() > 0) rise.SetEase(coinOnScreenCurve);
    if (icon)
        tweens
            .To<glm::vec4>(
                icon, [icon] { return icon->color; }, [icon](glm::vec4 c) { icon->color = c; },
                glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), duration)
            .SetEase(kCoinTextFade)
            .SetUpdate(true);
    tweens
        .To<glm::vec4>(
            text, [text] { return text->color; }, [text](glm::vec4 c) { text->color = c; },
            glm::vec4(glm::vec3(colour), 0.0f), duration)
        .SetEase(kCoinTextFade)
        .SetUpdate(true)
        // Only while this is still the manager; a pointer alone, which the callback holds in
        // place, where a handle would be allocated with it.
        .OnComplete([this] {
            if (Instance == this) comboWaiting = 0;
        });
}

// ---- the dunk gauge ------------------------------------------------------------------------------

float SC_UIManager::SweepSeconds(float distance, bool dependOnDistance) const {
    if (!dependOnDistance) return defaultTimePerTick;
    // A range of no width (or turned round) has no between: below it the near sweep, else the far.
    const float r = maxDistance > minDistance
                        ? (std::clamp(distance, minDistance, maxDistance) - minDistance) / (maxDistance - minDistance)
                        : (distance < maxDistance ? 0.0f : 1.0f);
    return maxCursorTimePerTick + (1.0f - r) * (minCursorTimePerTick - maxCursorTimePerTick);
}

const std::shared_ptr<DunkGaugeValue>& SC_UIManager::GaugeFor(float distance, bool dependOnDistance) const {
    if (!dependOnDistance || distance < endToMediumDistanceTransition) return endGauge;
    if (distance < mediumToHardDistanceTransition) return mediumGauge;
    return hardGauge;
}

std::string SC_UIManager::EnableDunkGameJauge(float distance, bool dependOnDistance) {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    if (engine::GameObject* gauge = dunkJaugeParent.Get()) {
        // A previous dunk's shrink still under way would hide this gauge when it ends.
        tweens.Kill(&gauge->transform());
        gauge->SetActive(true);
        gauge->transform().SetLocalScale(glm::vec3(1.0f));
    }
    dunkGaugeWaiting = true;
    const float sweep = SweepSeconds(distance, dependOnDistance);
    currentGauge = GaugeFor(distance, dependOnDistance);
    if (engine::Image* dial = dunkGaugeImage.Get()) dial->sprite = currentGauge ? currentGauge->image : nullptr;
    ShowZoneBands(currentGauge.get());

    if (engine::GameObject* needle = dunkJaugeArrowTransform.Get()) {
        engine::Transform& t = needle->transform();
        tweens.Kill(&t);
        t.SetLocalRotation(engine::Math::Euler(0.0f, 0.0f, dunkJaugeArrowRange));
        // Slerped between the two ends, so with the in-out sine the angle is range x cos(pi t / D);
        // on real time, so the dunk's slow motion leaves the needle's pace alone.
        tweens
            .ToRotation(
                &t, [&t] { return t.localRotation(); }, [&t](glm::quat q) { t.SetLocalRotation(q); },
                glm::vec3(0.0f, 0.0f, -dunkJaugeArrowRange), sweep)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true);
    }
    return currentGauge ? currentGauge->name : std::string();
}

void SC_UIManager::ShowZoneBands(const DunkGaugeValue* gauge) {
    if (!gauge) return;
    const DunkZones* zones[] = {&gauge->fullFailZone, &gauge->failZone, &gauge->okZone, &gauge->perfectZone};
    // The band of a zone covers the angles from its lower threshold (where the worse zones end)
    // to the centre; the better bands drawn over it leave it showing only its own ring.
    float lower = 0.0f;
    for (std::size_t i = 0; i < dunkGaugeZoneImages.size() && i < 4; ++i) {
        engine::Image* band = dunkGaugeZoneImages[i].Get();
        const DunkZones& zone = *zones[i];
        const bool perfect = i == 3;
        const float halfAngle = std::clamp((1.0f - lower) * dunkJaugeArrowRange, 0.0f, dunkJaugeArrowRange);
        if (band) {
            band->gameObject().SetActive((zone.enabled || perfect) && halfAngle > 0.0f);
            band->color = zone.colour;
            band->type = engine::Image::Type::Filled;
            band->fillMethod = engine::UiFillMethod::Radial360;
            band->fillOrigin = 2;  // from the top
            band->fillClockwise = true;
            band->fillAmount = 2.0f * halfAngle / 360.0f;
            // Turned back by half its span, so the band runs from +halfAngle to -halfAngle.
            band->transform().SetLocalRotation(engine::Math::Euler(0.0f, 0.0f, halfAngle));
        }
        if (zone.enabled && !perfect) lower = std::max(lower, zone.maxValue);
    }
}

float SC_UIManager::GetArrowValue() const {
    const engine::GameObject* needle = dunkJaugeArrowTransform.Get();
    if (!needle || !(dunkJaugeArrowRange > 0.0f)) return 0.0f;
    // The turn about the screen's axis, in (-180, 180]: the same as folding 0..360 above 180.
    const glm::vec3 x = needle->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float a = std::atan2(x.y, x.x) * engine::Math::Rad2Deg;
    return 1.0f - std::abs(a) / dunkJaugeArrowRange;
}

void SC_UIManager::DisableDunkGameJauge(Basketter::eEndState endState) {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    if (engine::GameObject* needle = dunkJaugeArrowTransform.Get()) tweens.Kill(&needle->transform());

    using State = Basketter::eEndState;
    engine::Text* label = nullptr;
    engine::CanvasGroup* group = nullptr;
    int coins = 0;
    switch (endState) {
        case State::Normal:
            label = goodDunkText.Get(), group = goodDunkcanvasGroup.Get(), coins = kGoodDunkCoins;
            break;
        case State::Perfect:
            label = perfectDunkText.Get(), group = perfectDunkcanvasGroup.Get(), coins = kPerfectDunkCoins;
            break;
        case State::Fail: label = failDunkText.Get(), group = failDunkcanvasGroup.Get(), coins = kFailDunkCoins; break;
        case State::FullFail: label = fullFailDunkText.Get(); break;
    }
    if (SC_EndScreen* end = sc_endScreen.Get()) end->i_CollectedCoins += coins;
    if (label) label->gameObject().SetActive(true);
    if (group) {
        tweens.Kill(group);
        group->alpha = 1.0f;
        tweens
            .To<float>(
                group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, kOutcomeFade)
            .SetDelay(kOutcomeHold)
            .SetUpdate(true);
    } else if (label) {
        // The full fail's label fades by its own colour, which it keeps.
        tweens.Kill(label);
        label->color.a = 1.0f;
        const glm::vec4 faded(glm::vec3(label->color), 0.0f);
        tweens
            .To<glm::vec4>(
                label, [label] { return label->color; }, [label](glm::vec4 c) { label->color = c; }, faded,
                kOutcomeFade)
            .SetDelay(kOutcomeHold)
            .SetUpdate(true);
    }
    if (engine::GameObject* gauge = dunkJaugeParent.Get()) {
        engine::Transform& t = gauge->transform();
        tweens.Kill(&t);
        tweens
            .To<glm::vec3>(
                &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(0.0f),
                kGaugeShrink)
            .SetDelay(kOutcomeHold)
            .SetUpdate(true)
            .OnComplete([handle = dunkJaugeParent] {
                if (engine::GameObject* g = handle.Get()) g->SetActive(false);
            });
    }
}

void SC_UIManager::GameManager_OnGameReset() {
    dunkGaugeWaiting = false;
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    if (engine::GameObject* needle = dunkJaugeArrowTransform.Get()) tweens.Kill(&needle->transform());
    if (engine::GameObject* gauge = dunkJaugeParent.Get()) {
        tweens.Kill(&gauge->transform());
        gauge->SetActive(false);
    }
}

std::optional<SC_UIManager::DunkStop> SC_UIManager::TakeDunkGaugeStop(bool ranOut) {
    if (!dunkGaugeWaiting) return std::nullopt;
    bool pressed = false;
    if (const engine::Input* input = world().GetSystem<engine::Input>()) {
        for (const engine::Touch& touch : input->touches())
            pressed = pressed || touch.phase == engine::TouchPhase::Began;
    }
    if (!pressed && !ranOut) return std::nullopt;
    dunkGaugeWaiting = false;
    DunkStop stop;
    stop.value = GetArrowValue();
    // Without a gauge in the scene data there is nothing to aim at: a good dunk.
    stop.endState = currentGauge ? currentGauge->Grade(stop.value, ranOut) : Basketter::eEndState::Normal;
    DisableDunkGameJauge(stop.endState);
    return stop;
}
