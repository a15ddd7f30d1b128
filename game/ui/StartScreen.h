#pragma once
// The screen between levels (screen name "StartScreen"): the tap-to-play invitation, the optional
// countdown before each level, the bonus-level banner and the settings button. The tap-to-play
// button itself calls the screen manager (SC_UIManager::OnClickStartGame), which runs the countdown
// on itself, so hiding this screen never cuts a countdown short. The shop button opens the skin
// shop; its badge shows, and its logo wobbles, while the shop's next lottery is affordable.
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UI_Screen.h"

class StartScreen : public SC_UI_Screen {
public:
    // ---- scene data
    engine::Handle<engine::Text> tap_to_play_message;  // hidden while the countdown shows
    bool has_starttimer = false;                       // a countdown precedes each level
    int starttimer_duration = 3;                       // whole game seconds counted down
    engine::Handle<engine::Text> starttimer_text;      // the countdown display, hidden at start
    // The bonus-level banner; its text comes from the localization table.
    engine::Handle<engine::Text> txt_bonusLevel;
    engine::Handle<engine::Image> shopLogoImage;  // the shop button's logo, which wobbles
    engine::Handle<engine::Image> canBuyImage;    // the shop button's badge
    engine::AnimationCurve shopLogoCurve;         // the wobble's easing over each swing

    // The banner's pulse: up to this scale and back, each way over kBonusPulseSeconds.
    static constexpr float kBonusPulseScale = 1.1f;
    static constexpr float kBonusPulseSeconds = 0.7f;
    static constexpr engine::Ease kBonusPulseEase = engine::Ease::InOutSine;
    // Written once the count has run out, and game seconds it stays before the level starts.
    static constexpr const char* kGoText = "GO !";
    static constexpr double kGoSeconds = 1.0;
    // The logo's wobble: from +kLogoSwingDegrees to -kLogoSwingDegrees about the depth axis and
    // back, kLogoSwingSeconds each way.
    static constexpr float kLogoSwingDegrees = 8.0f;
    static constexpr float kLogoSwingSeconds = 1.0f;
    static constexpr const char* kOpenShopBadgeOn = "guiClick:openShop:notification:on";
    static constexpr const char* kOpenShopBadgeOff = "guiClick:openShop:notification:off";

    static void VisitFields(StartScreen& s, engine::FieldVisitor& f);

    // The countdown before a level, on game time, for the caller to run: the invitation gives way
    // to the count (the whole seconds left, rounded up: 3, 2, 1 for a duration of 3), then "GO !"
    // for kGoSeconds, then the invitation comes back and `_action` (the level's start) is called.
    // It never reads this screen's visibility: the level's start hides the screen meanwhile.
    engine::Co LaunchTimerCoroutine(std::function<void()> _action);

    // Called at each level build: the banner shows, pulsing, exactly on bonus levels.
    void ShowBonusText(bool bonus);

    // The settings button.
    void OnClickShowParameters();
    // The shop button: the event telling whether the badge showed, then the shop over the bottom HUD.
    void OnclickOpenShopScreen();

    // The base's show and hide; shown, the shop badge and the logo's wobble follow the shop's
    // next lottery: on while it is affordable, off once unaffordable or every price step is used.
    void ShowScreen(bool _b) override;
    // Whether the badge is shown.
    bool isCanBuyShown() const;

    // The countdown hidden; the badge of the screen the scene shows at load.
    void Start() override;

private:
    void ShowLabel(const engine::Handle<engine::Text>& label, bool shown);
    void ShowShopNotification();
};
