/*
 * Keeps the start screen's labels, shop badge and bonus banner in step with the game. The badge
 * and the logo's swing are worked out together from the shop's state and the saved coins, when the
 * screen is already shown at load and at each later show, not in between. The countdown is a
 * coroutine that swaps two labels, then hands control to its callback. Both looping tweens are
 * keyed by the transform they move and killed by that key before another starts.
 */
#include "game/ui/StartScreen.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSystem.h"
#include "game/meta/ShopScreen.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SC_UIManager.h"

namespace {
constexpr const char* kParametersScreen = "Parameters";
constexpr const char* kShopScreen = "ShopScreen";
}  // namespace

void StartScreen::VisitFields(StartScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("tap_to_play_message", s.tap_to_play_message);
    f.Field("has_starttimer", s.has_starttimer);
    f.Field("starttimer_duration", s.starttimer_duration);
    f.Field("starttimer_text", s.starttimer_text);
    f.Field("txt_bonusLevel", s.txt_bonusLevel);
    f.Field("shopLogoImage", s.shopLogoImage);
    f.Field("canBuyImage", s.canBuyImage);
    f.Field("shopLogoCurve", s.shopLogoCurve);
}

void StartScreen::Start() {
    ShowLabel(starttimer_text, false);
    // The scene shows this screen at load without a ShowScreen; the shop has its prices by now.
    if (isShown()) ShowShopNotification();
}

void StartScreen::ShowScreen(bool _b) {
    SC_UI_Screen::ShowScreen(_b);
    // Hiding leaves the badge and swing as they are; the next show works them out afresh.
    if (_b) ShowShopNotification();
}

bool StartScreen::isCanBuyShown() const {
    const engine::Image* badge = canBuyImage.Get();
    return badge && badge->gameObject().activeSelf();
}

void StartScreen::ShowShopNotification() {
    const ShopScreen* shop = SC_UIManager::Instance ? SC_UIManager::Instance->shopScreen.Get() : nullptr;
    // Having exactly enough coins counts. With currentPriceItem 200, maxPriceItem 500 and 200
    // coins this is true; once currentPriceItem reaches 500 it is false however many coins there
    // are.
    const bool canBuy = shop && shop->currentPriceItem < shop->maxPriceItem &&
                        SaveManager::saveContainer.progression.i_Coins >= shop->currentPriceItem;
    if (engine::Image* badge = canBuyImage.Get()) badge->gameObject().SetActive(canBuy);
    engine::Image* logo = shopLogoImage.Get();
    if (!logo) return;
    engine::Transform& t = logo->transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    // Killed before the rotation is set, since a swing still running would overwrite it; this is
    // also what ends the wobble once canBuy turns false.
    tweens.Kill(&t);
    // Starting at +8 degrees makes the yoyo run evenly to -8 and back, 2 s a cycle; otherwise the
    // logo stands upright.
    t.SetLocalRotation(engine::Math::Euler(0.0f, 0.0f, canBuy ? kLogoSwingDegrees : 0.0f));
    if (!canBuy) return;
    engine::Tween swing = tweens
                              .ToRotation(
                                  &t, [&t] { return t.localRotation(); }, [&t](glm::quat q) { t.SetLocalRotation(q); },
                                  glm::vec3(0.0f, 0.0f, -kLogoSwingDegrees), kLogoSwingSeconds)
                              .SetLoops(-1, engine::LoopType::Yoyo);
    if (shopLogoCurve.Length() > 0) swing.SetEase(shopLogoCurve);
}

void StartScreen::OnclickOpenShopScreen() {
    Analytics::AnalyticsManager::NewDesignEvent(isCanBuyShown() ? kOpenShopBadgeOn : kOpenShopBadgeOff);
    SC_UIManager::StaticShowScreen(true, kShopScreen);
    SC_UIManager::StaticShowScreen(false, "StartScreen");
    SC_UIManager::StaticShowScreen(true, "HUDLow");
}

void StartScreen::ShowLabel(const engine::Handle<engine::Text>& label, bool shown) {
    if (engine::Text* t = label.Get()) t->gameObject().SetActive(shown);
}

// `_action` is taken by value so that the coroutine owns it across its waits.
engine::Co StartScreen::LaunchTimerCoroutine(std::function<void()> _action) {
    ShowLabel(tap_to_play_message, false);
    ShowLabel(starttimer_text, true);
    // Counted down by the frames' own lengths, so the count follows the game clock exactly as the
    // level that starts after it does.
    float t = static_cast<float>(starttimer_duration);
    // A duration of 0 skips the count and goes straight to kGoText.
    while (t > 0.0f) {
        t -= world().time().deltaTime();
        // With 2.98 s left the label reads "3", with 2.0 s "2". The check keeps "0" from being
        // written: "1" stays until kGoText replaces it.
        if (t > 0.0f)
            if (engine::Text* label = starttimer_text.Get()) label->text = std::to_string(int(std::ceil(t)));
        co_await engine::NextFrame();
    }
    if (engine::Text* label = starttimer_text.Get()) label->text = kGoText;
    co_await engine::WaitForSeconds(kGoSeconds);
    ShowLabel(starttimer_text, false);
    ShowLabel(tap_to_play_message, true);
    // An empty std::function throws when called, hence the test.
    if (_action) _action();
}

void StartScreen::OnClickShowParameters() { SC_UIManager::StaticShowScreen(true, kParametersScreen); }

void StartScreen::ShowBonusText(bool bonus) {
    engine::Text* label = txt_bonusLevel.Get();
    if (!label) return;
    engine::Transform& banner = label->transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    // Every build calls this: a pulse left from the last bonus level would otherwise stack on the
    // new one, or keep running on a hidden banner.
    tweens.Kill(&banner);
    // The pulse starts from the current scale: one killed at 1.06 would otherwise leave the next
    // swinging between 1.06 and 1.1 instead of 1.0 and 1.1.
    banner.SetLocalScale(glm::vec3(1.0f));
    label->gameObject().SetActive(bonus);
    if (!bonus) return;
    tweens
        .To<glm::vec3>(
            &banner, [&banner] { return banner.localScale(); }, [&banner](glm::vec3 s) { banner.SetLocalScale(s); },
            glm::vec3(kBonusPulseScale), kBonusPulseSeconds)
        .SetEase(kBonusPulseEase)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
