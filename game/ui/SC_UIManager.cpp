#include "game/ui/SC_UIManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "game/flow/LevelManager.h"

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
}

void SC_UIManager::Awake() {
    Instance = this;
    // Every object of the UI scene exists by now (all are built before any Awake); the screens
    // stay where they are for the scene's life.
    sc_endScreen = engine::MakeHandle(world().FindObjectOfType<SC_EndScreen>(true));
    start_screen = engine::MakeHandle(world().FindObjectOfType<StartScreen>(true));
    Listen(OnUiStartGame, &SC_UIManager::UiStartGame);
    Listen(OnUiEndGame, &SC_UIManager::UiEndGame);
    // Said once here rather than at every coin; the manager itself must go on running the screens.
    if (coinOnScreenText && coinOnScreenColors.empty())
        engine::Log::Error(
            "SC_UIManager has no 'coinOnScreenColors': no coin text will show until the UI scene "
            "file gives at least one colour");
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

engine::Co SC_UIManager::DelayedBoolChange(std::function<void()> act, double delay) {
    co_await engine::WaitForSecondsRealtime(delay);
    if (act) act();
}

void SC_UIManager::UiStartGame() {
    pressStartHide = StartCoroutine(DelayedBoolChange([this] { pressStartDisplayed = false; }, kPressStartHideDelay));
    // In this order: a screen that is absent from the scene is skipped by its name.
    HideScreen("StartScreen");
    HideScreen("HUDLow");
    ShowScreen("HUDHigh");
    comboWaiting = 0;
}

void SC_UIManager::UiEndGame(bool) {
    // A level that ends within the delay must not have its prompt hidden afterwards. Only that
    // wait stops: the floating texts still showing finish their fade.
    StopCoroutine(pressStartHide);
    pressStartHide = {};
    pressStartDisplayed = true;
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
    parent.localScale = glm::vec3(1.0f + kCoinTextGrowth * growth);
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
        .OnComplete([self = engine::MakeHandle(*this)] {
            if (SC_UIManager* manager = self.Get()) manager->comboWaiting = 0;
        });
}
