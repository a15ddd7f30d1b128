/*
 * Runs the end of a level on screen: the result event sets the title, buttons and offers, and a
 * win may start the gauge coroutine, which fills the hoop gauge and, once full, holds back the
 * collect buttons until its own offer is answered. Collecting passes to the screen manager, which
 * calls back for the coroutine that banks the coins and counts them down. Rewarded videos answer
 * through callbacks that may come late, so these look the screen up again. The coin count and the
 * win flag are shared by these paths, and saved values are written before their animation plays.
 */
#include "game/ui/SC_EndScreen.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/SoundManager.h"
#include "game/services/TextIds.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"

namespace {

// Event names are sent as they stand. Each of the three offers has a name for being shown, for the
// tap and for the reward being given.
constexpr const char* kTripleProposed = "guiClick:rewardedAd:TripleCollect:proposed";
constexpr const char* kTripleTry = "guiClick:rewardedAd:TripleCollect:try";
constexpr const char* kTripleSuccess = "guiClick:rewardedAd:TripleCollect:success";
constexpr const char* kSkipProposed = "guiClick:rewardedAd:skipLevel:proposed";
constexpr const char* kSkipTry = "guiClick:rewardedAd:skipLevel:try";
constexpr const char* kSkipSuccess = "guiClick:rewardedAd:skipLevel:success";
constexpr const char* kGaugeProposed = "guiClick:rewardedAd:unlockJauge:proposed";
constexpr const char* kGaugeTry = "guiClick:rewardedAd:unlockJauge:try";
constexpr const char* kGaugeSuccess = "guiClick:rewardedAd:unlockJauge:success";

// The gauge panel's moves, game seconds.
constexpr double kGaugeWait = 1.0;      // before it slides in, before it fills, before it leaves
constexpr float kGaugeSlide = 0.8f;     // in and out
constexpr float kGaugeFillTime = 0.5f;  // the fill's climb and the percentage's count
constexpr double kGaugeHold = 0.2;      // on the reached value
constexpr float kGaugeTilt = 5.0f;      // degrees, the panel at rest
constexpr float kOfferZoom = 0.5f;      // the panel to the screen's centre, larger
constexpr float kOfferScale = 1.8f;
constexpr int kOfferLift = 25;       // pixels above the centre
constexpr float kHoopSwing = 10.0f;  // degrees each side
constexpr float kHoopGrow = 0.5f, kHoopGrowDelay = 0.1f;
constexpr float kHoopSwingTime = 0.8f, kHoopSwingDelay = 0.4f;
constexpr float kLightFade = 0.6f, kLightTurn = 6.0f;  // a full turn every 6 s
constexpr float kButtonGrow = 0.3f, kGetItDelay = 0.4f, kNoThanksSkinDelay = 3.0f;
constexpr float kTriplePop = 0.3f;  // the triple button coming back after the hoop offer
constexpr float kUnlockSkinVolume = 0.7f;

engine::GameObject* ObjectOf(engine::Component* c) { return c ? &c->gameObject() : nullptr; }

// The object and everything under it, as one switch.
void SetTreeActive(engine::GameObject& root, bool active) {
    // Children are switched one by one, so turning the tree on also turns on a child that had been
    // switched off by itself.
    for (engine::Transform* child : root.transform().children()) SetTreeActive(child->gameObject(), active);
    root.SetActive(active);
}

// Switches the object behind a handle, and does nothing when the handle is empty. A GameObject
// handle is used directly, because ObjectOf takes a component and looks up its owner.
template <class T>
void SetActive(const engine::Handle<T>& handle, bool active) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        if (engine::GameObject* o = handle.Get()) o->SetActive(active);
    } else if (engine::GameObject* o = ObjectOf(handle.Get())) {
        o->SetActive(active);
    }
}

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

// Replaces the whole local rotation, so any tilt about x or y is lost.
void SetZ(engine::Transform& t, float degrees) { t.SetLocalRotation(engine::Math::Euler(0.0f, 0.0f, degrees)); }

// Grows `object` from nothing to full size after `delay`, on game time.
void GrowIn(engine::TweenManager& tweens, engine::GameObject& object, float duration, float delay,
            engine::Ease ease = engine::Ease::OutQuad) {
    engine::Transform& t = object.transform();
    // A tween left on this transform would fight the new one over the scale.
    tweens.Kill(&t);
    // Set by hand so that the object stays unseen through the delay, before the tween has begun to
    // move it.
    t.SetLocalScale(glm::vec3(0.0f));
    tweens
        .FromTo<glm::vec3>(
            &t, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(0.0f), glm::vec3(1.0f), duration)
        .SetDelay(delay)
        .SetEase(ease);
}

}  // namespace

// The strings are the names under which the visitor finds the scene data, so they keep the
// members' exact spelling, odd ones included. The base class visits its own fields first.
void SC_EndScreen::VisitFields(SC_EndScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("Txt_Title", s.Txt_Title);
    f.Field("Txt_Button", s.Txt_Button);
    f.Field("Btn_Collect", s.Btn_Collect);
    f.Field("txt_CollectedCoins", s.txt_CollectedCoins);
    f.Field("txt_CollectedPoints", s.txt_CollectedPoints);
    f.Field("Btn_TripleCollect", s.Btn_TripleCollect);
    f.Field("Btn_NoThanksTripleCollect", s.Btn_NoThanksTripleCollect);
    f.Field("endRewardButton", s.endRewardButton);
    f.Field("basketJaugeObject", s.basketJaugeObject);
    f.Field("basketJaugePercentText", s.basketJaugePercentText);
    f.Field("basketJaugeFillRect", s.basketJaugeFillRect);
    f.Field("basketJaugeCanasvGroup", s.basketJaugeCanasvGroup);
    f.Field("panelDestination", s.panelDestination);
    f.Field("getItBasketSkinButton", s.getItBasketSkinButton);
    f.Field("noThanksBasketSkinButton", s.noThanksBasketSkinButton);
    f.Field("hoopImage", s.hoopImage);
    f.Field("hoopLightEffectImage", s.hoopLightEffectImage);
    f.Field("hoopSprites", s.hoopSprites);
    f.Field("leaderBoardParent", s.leaderBoardParent);
    f.Field("leaderBoardPointsParent", s.leaderBoardPointsParent);
    f.Field("leaderCoinsContainer", s.leaderCoinsContainer);
}

void SC_EndScreen::Awake() {
    // The count is static and outlives the object, so it has to be cleared here rather than by a
    // member's initial value.
    countGameOvers = 0;
    SC_UI_Screen::Awake();
    SetActive(basketJaugeObject, false);
    HideSkinButtons();
    SetActive(endRewardButton, false);
}

void SC_EndScreen::Start() {
    Listen(SC_UIManager::OnUiEndGame, &SC_EndScreen::UIEndGame);
    // The countdown runs on the manager, beside its coin flight; it stops with the manager.
    if (SC_UIManager* ui = SC_UIManager::Instance) {
        // The callback holds a handle to this screen, so it starts nothing once the screen is
        // gone. The coroutine is made at the call, and so takes the coin count of that moment,
        // after any tripling.
        ui->collectCalls.coinCountdown = [ui, self = engine::MakeHandle(*this)] {
            if (SC_EndScreen* s = self.Get()) ui->StartCoroutine(s->CollectCoinsCoutdownEnd());
        };
        if (SC_HudLow* hud = ui->sc_hudLowScreen.Get())
            calls.showTotalCoins = [handle = engine::MakeHandle(*hud)](int total) {
                if (SC_HudLow* h = handle.Get()) h->WriteTotalCoins(total);
            };
    }
}

// ---- the level end ---------------------------------------------------------------------------------

void SC_EndScreen::UIEndGame(bool _b_succes) {
    b_succes = _b_succes;
    SetActive(Btn_Collect, true);
    SetActive(Btn_TripleCollect, false);
    SetActive(Btn_NoThanksTripleCollect, false);
    // Tripling needs both a win and at least one coin. A win with 0 coins gets the plain collect
    // button, as a loss does, and the points row is hidden.
    if (i_CollectedCoins != 0 && b_succes) {
        ShowCollectButton(false);
        ShowTripleCollectButton(true);
        SetActive(Btn_TripleCollect, true);
        // Hides the "No thanks" again and restarts its wait, so that an earlier level's timer
        // cannot bring it up too soon.
        RestartNoThanks();
        SetActive(leaderBoardPointsParent, true);
        if (engine::RectTransform* row = leaderCoinsContainer.Get())
            row->SetAnchoredPosition({kCoinsWithPointsX, row->anchoredPosition().y});
    } else {
        ShowCollectButton(true);
        ShowTripleCollectButton(false);
        SetActive(leaderBoardPointsParent, false);
        if (engine::RectTransform* row = leaderCoinsContainer.Get())
            row->SetAnchoredPosition({kCoinsAloneX, row->anchoredPosition().y});
    }
    Analytics::AnalyticsManager::NewDesignEvent(kTripleProposed);
    SetLabel(txt_CollectedCoins, std::to_string(i_CollectedCoins));
    SetLabel(txt_CollectedPoints, std::to_string(i_CollectedCoins));

    // A fill left from the level before would go on moving the panel and hiding buttons for the
    // new result, so it ends before the panel is reset.
    StopCoroutine(gaugeFill);
    gaugeFill = {};
    SetActive(basketJaugeObject, false);
    HideSkinButtons();
    if (!b_succes) {
        SetLabel(Txt_Title, SC_LanguageManager::GetText(TextIds::kEndTitleLost));
        SetLabel(Txt_Button, SC_LanguageManager::GetText(TextIds::kEndButtonLost));
        // The skip reads the streak before this level joins it.
        if (countGameOvers < AdManager::nbr_of_GameOver_before_revive) {
            SetActive(endRewardButton, false);
        } else {
            SetActive(endRewardButton, true);
            Analytics::AnalyticsManager::NewDesignEvent(kSkipProposed);
        }
        ++countGameOvers;
        return;
    }
    SetLabel(Txt_Title, SC_LanguageManager::GetText(TextIds::kEndTitleWon));
    SetLabel(Txt_Button, SC_LanguageManager::GetText(TextIds::kEndButtonWon));
    SetActive(endRewardButton, false);
    countGameOvers = 0;
    const float fill = SaveManager::saveContainer.customize.newHoopJauge;
    // The sum is tested before anything is saved. On a bonus level with the gauge at 0.8 and a
    // rate of 20, it comes to 1.0, above the cap, so the gauge keeps 0.8 and its panel stays
    // hidden. An ordinary level with the same numbers goes on to fill it.
    if (!(LevelManager::isBonusLevel && fill + GameManager::gaugeRate / 100.0f >= kBonusGaugeCap))
        gaugeFill = StartCoroutine(BasketJaugeFill());
}

// ---- the button states ------------------------------------------------------------------------------

void SC_EndScreen::ShowCollectButton(bool _show) {
    // The button's object stays active; only its image, its texts and its response to taps are
    // switched. The search for labels includes inactive children, so that a label switched off
    // earlier still gets the right state.
    if (engine::Button* button = Btn_Collect.Get()) {
        button->interactable = _show;
        if (auto* image = button->gameObject().GetComponent<engine::Image>()) image->SetEnabled(_show);
        for (engine::Text* label : button->gameObject().GetComponentsInChildren<engine::Text>(true))
            label->SetEnabled(_show);
    }
    // The board takes the opposite state, even when there is no collect button to switch.
    SetActive(leaderBoardParent, !_show);
}

void SC_EndScreen::ShowTripleCollectButton(bool _show) {
    if (engine::Button* button = Btn_TripleCollect.Get()) {
        engine::GameObject& root = button->gameObject();
        SetTreeActive(root, _show);
        button->interactable = _show;
        if (auto* image = root.GetComponent<engine::Image>()) image->SetEnabled(_show);
    }
    // Only the label is switched here. Whether the object itself is active is left to the
    // no-thanks coroutine, which shows it after its wait.
    if (engine::GameObject* noThanks = ObjectOf(Btn_NoThanksTripleCollect.Get()))
        if (auto* label = noThanks->GetComponent<engine::Text>()) label->SetEnabled(_show);
}

// ---- collect and triple -----------------------------------------------------------------------------

void SC_EndScreen::OnClickCollectEndScreen() {
    SC_UIManager* ui = SC_UIManager::Instance;
    // One collection per level end: a second tap while it runs (or a late video's cancel) is no
    // second reset of the game.
    if (!ui || ui->IsCollecting()) return;
    // The timer is stopped before the buttons go, or it would bring "No thanks" back in the middle
    // of the collection.
    StopNoThanks();
    SetActive(Btn_NoThanksTripleCollect, false);
    SetActive(Btn_TripleCollect, false);
    SetActive(Btn_Collect, false);
    // The manager gets the outcome and runs the sequence from here; the coins are banked when it
    // calls back for the countdown, not in this method.
    ui->StartCollect(b_succes);
    if (b_succes && calls.boardAnimation) calls.boardAnimation();
}

void SC_EndScreen::OnClickTripleCollectEndScreen() {
    // The video can outlast this screen. Both answers go through a handle instead of a bare
    // pointer, so an answer that comes after the screen is gone does nothing. A cancelled video
    // still collects, at the normal rate.
    const engine::Handle<SC_EndScreen> self = engine::MakeHandle(*this);
    AdActionManager::AskForAd(
        [self] {
            if (SC_EndScreen* s = self.Get()) s->TripleCollectSucces();
        },
        [self] {
            if (SC_EndScreen* s = self.Get()) s->OnClickCollectEndScreen();
        });
    Analytics::AnalyticsManager::NewDesignEvent(kTripleTry);
}

void SC_EndScreen::TripleCollectSucces() {
    // A video that ends after the collection began triples nothing: the coins are banked.
    if (SC_UIManager::Instance && SC_UIManager::Instance->IsCollecting()) return;
    // Tripled before the collect call, because the countdown banks whatever this field holds: 40
    // coins become 120 in the labels, in the saved total and in the league points alike.
    i_CollectedCoins *= 3;
    SetLabel(txt_CollectedCoins, std::to_string(i_CollectedCoins));
    SetLabel(txt_CollectedPoints, std::to_string(i_CollectedCoins));
    OnClickCollectEndScreen();
    Analytics::AnalyticsManager::NewDesignEvent(kTripleSuccess);
}

// Brings up the "No thanks" late: hides it, waits twice, then fades its label in. Stopping it
// during the waits leaves the button hidden.
engine::Co SC_EndScreen::NoThanksTripleCollectCoroutine() {
    engine::GameObject* button = ObjectOf(Btn_NoThanksTripleCollect.Get());
    if (button) button->SetActive(false);
    co_await engine::WaitForSeconds(kNoThanksFirstWait);
    co_await engine::WaitForSeconds(GameManager::nothanks_leaderboard_delay);
    // Looked up again after the waits, since the button may have gone in the meantime.
    button = ObjectOf(Btn_NoThanksTripleCollect.Get());
    if (!button) co_return;
    button->SetActive(true);
    engine::Text* label = button->GetComponent<engine::Text>();
    if (!label) co_return;
    label->SetEnabled(true);
    const engine::Time& time = world().time();
    // The first pass runs in the same frame as the activation and sets alpha to 0, so the label
    // doesn't flash at full strength. With a fade of 0.5 s, a quarter of a second gives alpha 0.5.
    const double start = time.time;
    for (;;) {
        const float t = static_cast<float>(time.time - start) / kNoThanksFade;
        if (t >= 1.0f) break;
        label->color.a = t;
        co_await engine::NextFrame();
    }
    // The loop leaves before it writes a value of 1 or more, so the last step to full strength is
    // made here.
    label->color.a = 1.0f;
}

void SC_EndScreen::RestartNoThanks() {
    StopNoThanks();
    noThanksTripleCollectCoroutine = StartCoroutine(NoThanksTripleCollectCoroutine());
}

// Clears the handle after stopping, so that it never refers to a coroutine that has ended here.
// The first call passes a handle that was never set.
void SC_EndScreen::StopNoThanks() {
    StopCoroutine(noThanksTripleCollectCoroutine);
    noThanksTripleCollectCoroutine = {};
}

// ---- the coin countdown -----------------------------------------------------------------------------

engine::Co SC_EndScreen::CollectCoinsCoutdownEnd() { return CoinCountdown(i_CollectedCoins, true); }

engine::Co SC_EndScreen::ForceCollectCoinsCoutdownEnd(int coinsNumber) { return CoinCountdown(coinsNumber, false); }

// Banks the amount at once and then only plays the count, so a countdown that is stopped early
// costs the player no coins. `collected` tells the level's own coins, which also give league
// points and empty the level's count, from coins given outright.
engine::Co SC_EndScreen::CoinCountdown(int amount, bool collected) {
    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    // The old total is kept apart for display, because the saved one jumps to its final value on
    // the next line.
    int shownTotal = progression.i_Coins;
    progression.i_Coins += amount;
    if (collected) progression.currentLeagePoints += amount;
    SaveManager::Save();
    if (amount > 1) SoundManager::PlaySoundEffect("CoinExplosion", false, 1.0f);

    // Big amounts move in hundredths so that the count ends in time; past the cut-off the
    // labels jump to what is left.
    const int step = amount >= kCountdownBulk ? amount / kCountdownBulk : 1;
    int left = amount;
    const engine::Time& time = world().time();
    const double start = time.time;
    while (time.time - start < kCountdownSeconds && left > 0) {
        // The last move is cut to what is left, so the count cannot fall below 0 when the step
        // doesn't divide the amount.
        const int moved = std::min(step, left);
        shownTotal += moved;
        left -= moved;
        if (collected) i_CollectedCoins = left;
        SetLabel(txt_CollectedCoins, std::to_string(left));
        SetLabel(txt_CollectedPoints, std::to_string(left));
        if (calls.showTotalCoins) calls.showTotalCoins(shownTotal);
        co_await engine::WaitForSeconds(kCountdownStep);
    }
    if (collected) {
        i_CollectedCoins = 0;
        SetLabel(txt_CollectedCoins, "0");
        SetLabel(txt_CollectedPoints, "0");
    }
    // Ends on the saved total, which makes up whatever the time limit cut from the count.
    if (calls.showTotalCoins) calls.showTotalCoins(SaveManager::saveContainer.progression.i_Coins);
}

// ---- the skip ---------------------------------------------------------------------------------------

void SC_EndScreen::OnClickSkipLevel() {
    const engine::Handle<SC_EndScreen> self = engine::MakeHandle(*this);
    AdActionManager::AskForAd(
        [self] {
            if (SC_EndScreen* s = self.Get()) s->SkipLevel();
        },
        [self] {
            if (SC_EndScreen* s = self.Get()) s->CancelSkipLevel();
        });
    Analytics::AnalyticsManager::NewDesignEvent(kSkipTry);
}

void SC_EndScreen::SkipLevel() {
    // A video that ends once the end screen has gone (collected meanwhile) skips nothing.
    SC_UIManager* ui = SC_UIManager::Instance;
    // The ad answers at a time of its own choosing, so the state is tested now and not at the tap.
    if (!isShown() || (ui && ui->IsCollecting())) return;
    // Raised and saved before the reset and start events, so that whatever they set off reads the
    // new level. Reset comes before start.
    ++SaveManager::saveContainer.progression.i_level;
    SaveManager::Save();
    if (ui) ui->SkipLevel();
    GameManager::OnGameReset.Raise();
    GameManager::OnGameStart.Raise();
    Analytics::AnalyticsManager::NewDesignEvent(kSkipSuccess);
    countGameOvers = 0;
}

// ---- the gauge fill ---------------------------------------------------------------------------------

std::string SC_EndScreen::GaugePercent(float value) { return std::to_string(std::lround(value * 100.0f)) + "%"; }

void SC_EndScreen::SetGaugeFill(float value) {
    engine::RectTransform* fill = basketJaugeFillRect.Get();
    if (!fill) return;
    // At 0.3, a fill 200 high stands at y 60, and its x is left alone. Without the rect the method
    // returns early, so the image isn't cut either.
    fill->SetAnchoredPosition({fill->anchoredPosition().x, value * fill->size().y});
    // The fill hangs below the tube by its height, pivot at its top: the part above the tube's
    // bottom is the top `value` of it.
    if (auto* image = fill->gameObject().GetComponent<engine::Image>();
        image && image->type == engine::Image::Type::Filled)
        image->fillAmount = value;
}

void SC_EndScreen::HideSkinButtons() {
    for (const engine::Handle<engine::Button>* b : {&getItBasketSkinButton, &noThanksBasketSkinButton}) {
        if (engine::GameObject* o = ObjectOf(b->Get())) {
            o->SetActive(false);
            // Full size is restored because the offer grows these buttons from 0, and one hidden
            // part-way would otherwise keep a small scale.
            o->transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

// Plays the gauge in stages: reset, save the new value, slide in, fill, then either slide out or
// turn into the skin offer. Handles are read again after the waits, since their objects may have
// gone during them.
engine::Co SC_EndScreen::BasketJaugeFill() {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
    engine::GameObject* panel = basketJaugeObject.Get();
    if (panel) {
        // Tweens are keyed by the object they move, and the panel has them under both its
        // transform and its rect. Both keys are cleared before the pose is reset, or a leftover
        // offer tween would pull the panel away again.
        tweens.Kill(&panel->transform());
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
            tweens.Kill(rect);
            // With the pivot on the left edge, the slide to x 0 below brings that edge to 0. The
            // offer later moves the pivot to the middle.
            rect->SetPivot(glm::vec2(0.0f, 0.5f));
        }
        panel->transform().SetLocalScale(glm::vec3(1.0f));
        SetZ(panel->transform(), kGaugeTilt);
    }
    HideSkinButtons();
    if (engine::CanvasGroup* group = basketJaugeCanasvGroup.Get()) {
        tweens.Kill(group);
        group->alpha = 1.0f;
    }
    if (engine::Image* hoop = hoopImage.Get()) {
        hoop->SetEnabled(false);
        // The swing is keyed by the image and the growth by the transform, so both need killing.
        // The swing loops without end and would otherwise last into this run.
        tweens.Kill(hoop);
        tweens.Kill(&hoop->transform());
        hoop->transform().SetLocalScale(glm::vec3(1.0f));
        // The pose in which the swing starts, so the hoop doesn't jump when its delay is over.
        SetZ(hoop->transform(), kHoopSwing);
    }
    if (engine::Image* light = hoopLightEffectImage.Get()) {
        tweens.Kill(light);
        tweens.Kill(&light->transform());
        // Clear white, from which the offer fades the light in.
        light->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    }

    const float from = customize.newHoopJauge;
    SetGaugeFill(from);
    SetLabel(basketJaugePercentText, GaugePercent(from));
    // Saved before the animation, so leaving early loses no progress. At 0.9 with a rate of 20,
    // the sum of 1.1 is held to 1.0 and counts as full; the surplus 0.1 isn't carried over. If the
    // coroutine ends before the offer, the saved 1.0 makes the next ordinary win full again.
    customize.newHoopJauge = std::clamp(from + GameManager::gaugeRate / 100.0f, 0.0f, 1.0f);
    SaveManager::Save();
    const float to = customize.newHoopJauge;
    const bool full = to >= 1.0f;
    if (full) {
        // Both buttons go before the first wait, so the player cannot collect and leave before the
        // offer appears. OnClick_NoThanksUnlockBasket brings back the right one.
        ShowCollectButton(false);
        ShowTripleCollectButton(false);
        StopNoThanks();
    }

    co_await engine::WaitForSeconds(kGaugeWait);
    // Kept for the whole run, as the slide out returns to the same x. Without a destination it is
    // 0, where the slide also ends, so the panel just appears.
    const float outside = panelDestination ? panelDestination->transform().position().x : 0.0f;
    panel = basketJaugeObject.Get();
    if (panel) {
        panel->SetActive(true);
        engine::Transform& t = panel->transform();
        tweens.Kill(&t);
        t.SetPosition(glm::vec3(outside, t.position().y, 0.0f));
        // Only x is driven; y and z are read back at each step, so the panel keeps its height on
        // the screen.
        tweens.To<float>(
            &t, [&t] { return t.position().x; },
            [&t](float x) { t.SetPosition(glm::vec3(x, t.position().y, t.position().z)); }, 0.0f, kGaugeSlide);
    }

    co_await engine::WaitForSeconds(kGaugeWait);
    // The fill climbs by tween while the loop below counts the percentage over the same half
    // second. From 0.3 to 0.5, the text reads 40% after 0.25 s.
    if (engine::RectTransform* fill = basketJaugeFillRect.Get())
        tweens.FromTo<float>(
            fill, [this](float v) { SetGaugeFill(v); }, from, to, kGaugeFillTime);
    SoundManager::PlaySoundEffect("JaugeFill", false, 1.0f);
    const engine::Time& time = world().time();
    const double start = time.time;
    for (double elapsed = 0.0; elapsed < kGaugeFillTime; elapsed = time.time - start) {
        SetLabel(basketJaugePercentText,
                 GaugePercent(from + (to - from) * static_cast<float>(elapsed / kGaugeFillTime)));
        co_await engine::NextFrame();
    }
    SetLabel(basketJaugePercentText, GaugePercent(to));
    // Killed before the exact value is set, or a last tween step could put a slightly lower fill
    // back.
    if (engine::RectTransform* fill = basketJaugeFillRect.Get()) tweens.Kill(fill);
    SetGaugeFill(to);
    co_await engine::WaitForSeconds(kGaugeHold);

    // A gauge that isn't full stays for one more wait, then slides back to where it came from, and
    // the coroutine ends with the collect buttons untouched.
    if (!full) {
        co_await engine::WaitForSeconds(kGaugeWait);
        if (engine::GameObject* p = basketJaugeObject.Get()) {
            engine::Transform& t = p->transform();
            tweens.Kill(&t);
            tweens.To<float>(
                &t, [&t] { return t.position().x; },
                [&t](float x) { t.SetPosition(glm::vec3(x, t.position().y, t.position().z)); }, outside, kGaugeSlide);
        }
        co_return;
    }

    // ---- the hoop-skin offer
    Analytics::AnalyticsManager::NewDesignEvent(kGaugeProposed);
    const int skins = static_cast<int>(hoopSprites.size());
    // The next skin in order, going round at the end: with 4 skins and number 3 in use, it is 0.
    // An empty list also gives 0, which avoids a division by zero.
    newBasketSkin = skins > 0 ? (customize.currentHoop + 1) % skins : 0;
    // The gauge starts again whatever the player decides.
    customize.newHoopJauge = 0.0f;
    SaveManager::Save();

    if (engine::GameObject* p = basketJaugeObject.Get()) {
        engine::Transform& t = p->transform();
        glm::vec3 centre(0.0f);
        if (const engine::Canvas* canvas = p->GetComponentInParent<engine::Canvas>()) {
            // Adding a half before the cut to whole numbers rounds to the nearest pixel. A screen
            // of 1080 by 1920 gives a centre of 540 and 985, the lift included. With no canvas
            // above the panel, the target stays at the origin.
            const glm::ivec2 screen(canvas->CanvasToScreen(canvas->size()) + 0.5f);
            centre = glm::vec3(static_cast<float>(screen.x / 2), static_cast<float>(screen.y / 2 + kOfferLift), 0.0f);
        }
        // The pivot moves to the middle in the same time as the position, so that it is the
        // panel's middle that arrives at the centre.
        if (auto* rect = p->GetComponent<engine::RectTransform>())
            tweens.To<glm::vec2>(
                rect, [rect] { return rect->pivot(); }, [rect](glm::vec2 v) { rect->SetPivot(v); }, glm::vec2(0.5f),
                kOfferZoom);
        tweens.To<glm::vec3>(
            &t, [&t] { return t.position(); }, [&t](glm::vec3 v) { t.SetPosition(v); }, centre, kOfferZoom);
        tweens.To<glm::vec3>(
            &t, [&t] { return t.localScale(); }, [&t](glm::vec3 v) { t.SetLocalScale(v); }, glm::vec3(kOfferScale),
            kOfferZoom);
        tweens.FromTo<float>(
            &t, [&t](float z) { SetZ(t, z); }, kGaugeTilt, 0.0f, kOfferZoom);
    }
    if (engine::CanvasGroup* group = basketJaugeCanasvGroup.Get())
        tweens.To<float>(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, kOfferZoom);
    if (engine::Image* hoop = hoopImage.Get()) {
        // Keeps an empty sprite list from being indexed, since the skin number is then 0 as well;
        // the hoop keeps the picture it had.
        if (newBasketSkin < skins) hoop->sprite = hoopSprites[static_cast<std::size_t>(newBasketSkin)];
        hoop->SetEnabled(true);
        GrowIn(tweens, hoop->gameObject(), kHoopGrow, kHoopGrowDelay, engine::Ease::OutBounce);
        engine::Transform& t = hoop->transform();
        // Kept under the image as its key, apart from the growth on the transform, so either can
        // be killed alone. Each pass takes 0.8 s, from 10 degrees to -10 and then back.
        tweens
            .FromTo<float>(
                hoop, [&t](float z) { SetZ(t, z); }, kHoopSwing, -kHoopSwing, kHoopSwingTime)
            .SetDelay(kHoopSwingDelay)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (engine::Image* light = hoopLightEffectImage.Get()) {
        tweens.To<glm::vec4>(
            light, [light] { return light->color; }, [light](glm::vec4 c) { light->color = c; }, glm::vec4(1.0f),
            kLightFade);
        engine::Transform& t = light->transform();
        // Clockwise, as a light burst turns on a phone's screen.
        tweens
            .FromTo<float>(
                &t, [&t](float z) { SetZ(t, z); }, 0.0f, -360.0f, kLightTurn)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    if (engine::GameObject* getIt = ObjectOf(getItBasketSkinButton.Get())) {
        getIt->SetActive(true);
        GrowIn(tweens, *getIt, kButtonGrow, kGetItDelay);
    }
    if (engine::GameObject* noThanks = ObjectOf(noThanksBasketSkinButton.Get())) {
        noThanks->SetActive(true);
        // The refusal grows in at 3 s, well after the acceptance at 0.4 s.
        GrowIn(tweens, *noThanks, kButtonGrow, kNoThanksSkinDelay);
    }
}

// ---- the hoop-skin offer ----------------------------------------------------------------------------

void SC_EndScreen::OnClick_GetItBasketSkin() {
    const engine::Handle<SC_EndScreen> self = engine::MakeHandle(*this);
    // A cancelled video counts as a refusal, so the collect buttons, hidden since the gauge was
    // found full, come back either way.
    AdActionManager::AskForAd(
        [self] {
            if (SC_EndScreen* s = self.Get()) s->UnlockBasketSkin();
        },
        [self] {
            if (SC_EndScreen* s = self.Get()) s->OnClick_NoThanksUnlockBasket();
        });
    Analytics::AnalyticsManager::NewDesignEvent(kGaugeTry);
}

void SC_EndScreen::UnlockBasketSkin() {
    SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
    customize.currentHoop = newBasketSkin;
    // A skin already listed has its entry changed instead of a second one added, so each call
    // leaves no new duplicate.
    if (customize.ContainsHoop(newBasketSkin)) {
        customize.EditHoop(newBasketSkin, true);
    } else {
        customize.hoopsUnlocked.emplace_back(newBasketSkin, true);
    }
    SaveManager::Save();
    // Closes the offer by the same path as a refusal, which also restores the collect or triple
    // button.
    OnClick_NoThanksUnlockBasket();
    SoundManager::PlaySoundEffect("UnlockSkin", false, kUnlockSkinVolume);
    Analytics::AnalyticsManager::NewDesignEvent(kGaugeSuccess);
}

void SC_EndScreen::OnClick_NoThanksUnlockBasket() {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    // The same test as at the level end, so the player returns to the state that the full gauge
    // had interrupted. The no-thanks wait starts from the beginning, as it was stopped when the
    // gauge filled.
    if (i_CollectedCoins != 0 && b_succes) {
        ShowCollectButton(false);
        ShowTripleCollectButton(true);
        RestartNoThanks();
        if (engine::GameObject* triple = ObjectOf(Btn_TripleCollect.Get())) GrowIn(tweens, *triple, kTriplePop, 0.0f);
    } else {
        ShowCollectButton(true);
        ShowTripleCollectButton(false);
    }
    Analytics::AnalyticsManager::NewDesignEvent(kTripleProposed);
    // Its growth may still be waiting out the 3 s delay, and would overwrite the full scale that
    // HideSkinButtons sets next.
    if (engine::GameObject* noThanks = ObjectOf(noThanksBasketSkinButton.Get())) tweens.Kill(&noThanks->transform());
    HideSkinButtons();
    SetActive(basketJaugeObject, false);
}

// ---- showing and bobbing ----------------------------------------------------------------------------

void SC_EndScreen::ShowScreen(bool _b) {
    SC_UI_Screen::ShowScreen(_b);
    // Started on hiding as well as on showing, since `_b` isn't tested.
    StartCoroutine(ReorderLeagueWithDelay());
}

engine::Co SC_EndScreen::ReorderLeagueWithDelay() {
    co_await engine::NextFrame();
    // Tested after the wait, so a board that sets its callback during that frame is still reached.
    if (calls.reorderLeague) calls.reorderLeague();
}

engine::Co SC_EndScreen::bobcoroutine() {
    // Shrunk before the wait, so the buttons stay unseen for that second instead of standing at
    // full size and then vanishing. The base coroutine then takes over.
    for (const engine::Handle<engine::GameObject>& button : li_bob_buttons)
        if (engine::GameObject* b = button.Get()) b->transform().SetLocalScale(glm::vec3(0.0f));
    co_await engine::WaitForSeconds(1.0);
    co_await SC_UI_Screen::bobcoroutine();
}
