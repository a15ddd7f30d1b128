#include "game/ui/ScreenReviveOrSkip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/player/Player.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SC_UIManager.h"

namespace {

constexpr const char* kProposedEvent = "guiClick:rewardedAd:revive:proposed";
constexpr const char* kTryEvent = "guiClick:rewardedAd:revive:try";
constexpr const char* kSuccessEvent = "guiClick:rewardedAd:revive:success";

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void SetAlpha(engine::GameObject& object, float alpha) {
    if (auto* group = object.GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

}  // namespace

void ScreenReviveOrSkip::VisitFields(ScreenReviveOrSkip& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("timerGameObject", s.timerGameObject);
    f.Field("timerImage", s.timerImage);
    f.Field("timerText", s.timerText);
    f.Field("reviveGameObject", s.reviveGameObject);
    f.Field("noThanksGameObject", s.noThanksGameObject);
    f.Field("skipGameObject", s.skipGameObject);
    f.Field("maxTimerValue", s.maxTimerValue);
    f.Field("menuDisappearanceDelay", s.menuDisappearanceDelay);
    f.Field("animationFade", s.animationFade);
}

void ScreenReviveOrSkip::Awake() {
    // A screen without its content is named by the base and switched off; it never becomes the
    // instance, so a death then ends the level rather than waiting on an offer that cannot show.
    SC_UI_Screen::Awake();
    Instance = this;
    if (engine::GameObject* noThanks = noThanksGameObject.Get();
        noThanks && !noThanks->GetComponent<engine::CanvasGroup>())
        noThanks->AddComponent<engine::CanvasGroup>();
    HideMenu();
}

void ScreenReviveOrSkip::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Gone with the offer open (the scene unloads): the game must not stay frozen behind it.
    if (offering) world().time().timeScale = 1.0f;
}

void ScreenReviveOrSkip::ShowScreen(bool _b) {
    SC_UI_Screen::ShowScreen(_b);
    Analytics::AnalyticsManager::NewDesignEvent(kProposedEvent);
}

// ---- opening --------------------------------------------------------------------------------------

void ScreenReviveOrSkip::InitButton_Revive() {
    ResetStateInit();
    plannedAction = &ScreenReviveOrSkip::Revive;
    engine::GameObject* revive = reviveGameObject.Get();
    if (revive) revive->SetActive(true);
    // The pop runs here, so it stops with this screen rather than with the manager.
    if (SC_UIManager* ui = SC_UIManager::Instance; ui && revive)
        StartCoroutine(ui->ObjectPop(kRevivePop, reviveGameObject));
    StopCoroutine(timer);
    timer = StartCoroutine(Timer());
}

void ScreenReviveOrSkip::ResetStateInit() {
    offering = true;
    world().time().timeScale = 0.0f;
    // A deferred hide still pending from an earlier offer would close this one.
    StopCoroutine(deferredHide);
    deferredHide = {};
    SetActive(reviveGameObject, false);
    SetActive(skipGameObject, false);
    SetActive(go_parent, true);
    currentTimerValue = static_cast<float>(maxTimerValue);
    if (engine::Text* text = timerText.Get()) text->text = std::to_string(maxTimerValue) + "s";
    if (engine::Image* ring = timerImage.Get()) ring->fillAmount = 1.0f;
    SetActive(timerGameObject, true);
    SetActive(noThanksGameObject, false);
    StopCoroutine(noThanksFade);
    noThanksFade = StartCoroutine(ObjectEnableAndFadeIn(kNoThanksDelay, kNoThanksFade, noThanksGameObject));
}

// ---- the countdown and the fade ---------------------------------------------------------------------

engine::Co ScreenReviveOrSkip::Timer() {
    currentTimerValue = static_cast<float>(maxTimerValue);
    while (currentTimerValue > 0.0f) {
        currentTimerValue = std::max(0.0f, currentTimerValue - world().time().unscaledDeltaTime);
        if (engine::Text* text = timerText.Get()) text->text = std::to_string(std::lround(currentTimerValue)) + "s";
        if (engine::Image* ring = timerImage.Get())
            ring->fillAmount = maxTimerValue > 0 ? currentTimerValue / static_cast<float>(maxTimerValue) : 0.0f;
        co_await engine::NextFrame();
    }
}

engine::Co ScreenReviveOrSkip::ObjectEnableAndFadeIn(float delay, float duration,
                                                     engine::Handle<engine::GameObject> _t_Object) {
    if (engine::GameObject* o = _t_Object.Get()) {
        o->SetActive(false);
        SetAlpha(*o, 0.0f);
    }
    co_await engine::WaitForSecondsRealtime(delay);
    engine::GameObject* o = _t_Object.Get();
    if (!o) co_return;
    o->SetActive(true);
    const double start = world().time().unscaledTime;
    // A fade of no length shows the object at once (it would divide by 0).
    while (duration > 0.0f) {
        const float elapsed = static_cast<float>(world().time().unscaledTime - start);
        if (elapsed > duration) break;
        const float t = elapsed / duration;
        SetAlpha(*o, animationFade.Length() > 0 ? animationFade.Evaluate(t) : t);
        co_await engine::NextFrame();
        o = _t_Object.Get();
        if (!o) co_return;
    }
    SetAlpha(*o, 1.0f);
}

// ---- the answers --------------------------------------------------------------------------------------

void ScreenReviveOrSkip::AdRequest() {
    if (!offering) return;
    StopCoroutine(timer);
    timer = {};
    SetActive(timerGameObject, false);
    // The answer may come frames later, when this screen could be gone; a missing planned action
    // is AskForAd's to report.
    const engine::Handle<ScreenReviveOrSkip> self = engine::MakeHandle(*this);
    AdActionManager::Action planned;
    if (const Action action = plannedAction)
        planned = [self, action] {
            if (ScreenReviveOrSkip* s = self.Get()) (s->*action)();
        };
    AdActionManager::AskForAd(std::move(planned), [self] {
        if (ScreenReviveOrSkip* s = self.Get()) s->Failure();
    });
    if (plannedAction == &ScreenReviveOrSkip::Revive) Analytics::AnalyticsManager::NewDesignEvent(kTryEvent);
}

void ScreenReviveOrSkip::Revive() {
    if (!offering) return;
    ResetStateEnd(false);
    if (Player* player = Player::Instance()) player->ResetBasketter();
    Analytics::AnalyticsManager::NewDesignEvent(kSuccessEvent);
}

void ScreenReviveOrSkip::Failure() {
    if (!offering) return;
    ResetStateEnd(false);
    if (SC_UIManager* ui = SC_UIManager::Instance) ui->EndGame(false);
}

// ---- closing ------------------------------------------------------------------------------------------

void ScreenReviveOrSkip::ResetStateEnd(bool partial) {
    offering = false;
    StopCoroutine(timer);
    timer = {};
    // A fade still waiting would switch the no-thanks button back on under the closed menu.
    StopCoroutine(noThanksFade);
    noThanksFade = {};
    if (partial) {
        StopCoroutine(deferredHide);
        deferredHide = StartCoroutine(HideMenuDelayed());
    } else {
        HideMenu();
    }
    world().time().timeScale = 1.0f;
}

engine::Co ScreenReviveOrSkip::HideMenuDelayed() {
    co_await engine::WaitForSecondsRealtime(menuDisappearanceDelay);
    HideMenu();
}

void ScreenReviveOrSkip::HideMenu() {
    SetActive(go_parent, false);
    SetActive(reviveGameObject, false);
    SetActive(skipGameObject, false);
    SetActive(timerGameObject, false);
    SetActive(noThanksGameObject, false);
}
