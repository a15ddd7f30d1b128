#pragma once
// The screen manager: the hub of the user interface. It keeps the screens and shows or hides
// them by name, raises the three UI events that drive a level (start, end, and the reset while
// the screen is faded to black) and shows the floating "+{0}" coin text during play.
//
// It also holds the dunk timing gauge: a dial with coloured zone bands and a needle that swings on
// real time while the dunk waits for the tap, and the outcome labels shown when it stops.
//
// It runs the transitions between a level's end and the next start under the fade screen: the
// collect sequence (coins counted, fade to black, the game reset, back on the start screen or the
// chest screen) and the next-match sequence.
//
// At start it hands every button of the scenes to SoundManager::InitButtons, so each click plays
// the button sound.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/Basketter.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/meta/KeyScreen.h"
#include "game/meta/ShopScreen.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_FadeScreen.h"
#include "game/ui/SC_HudHighScreen.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UI_Screen.h"
#include "game/ui/StartScreen.h"

class SC_UIManager : public engine::Component {
public:
    static inline SC_UIManager* Instance = nullptr;

    // A level starts (after the start screen's countdown) or continues.
    static inline engine::Event<> OnUiStartGame;
    // A level ended; true: it was won.
    static inline engine::Event<bool> OnUiEndGame;
    // Halfway through the end screen's collection, while the screen is black; true: the level
    // being collected was won.
    static inline engine::Event<bool> OnCollectMid;

    // ---- scene data
    // Every screen addressable by name. The first of two with one name is the one found.
    std::vector<engine::Handle<SC_UI_Screen>> li_screens;
    // The floating coin text: a label and a coin icon under one parent, which is what is placed,
    // raised and scaled. Colours are indexed by the coin's index in its combo, the last one
    // serving every later index; at least one.
    engine::Handle<engine::Text> coinOnScreenText;
    engine::Handle<engine::Image> coinOnScreenImage;
    engine::AnimationCurve coinOnScreenCurve;  // the rise's easing over normalised time
    std::vector<glm::vec4> coinOnScreenColors;
    bool debug_displayCoin = true;  // false: no floating coin text is ever shown
    // The button that continues a match; only hidden here, so the next-match path runs only when
    // the scene shows it.
    engine::Handle<engine::GameObject> continueMatchButton;
    // The pop with which screens bring in their buttons: a uniform scale over normalised time.
    engine::AnimationCurve animationPop;

    // ---- the dunk gauge (scene data)
    // The gauge's root, shown, scaled and hidden as a whole; the needle under it points up the
    // screen at rest and swings about its pivot by +-dunkJaugeArrowRange degrees.
    engine::Handle<engine::GameObject> dunkJaugeParent;
    engine::Handle<engine::GameObject> dunkJaugeArrowTransform;
    // At most kMaxArrowRange: a wider swing would turn the short way round through the bottom.
    float dunkJaugeArrowRange = 70.0f;
    engine::Handle<engine::Image> dunkGaugeImage;  // shows the chosen gauge's dial
    // The zone bands over the dial, widest first: full fail, fail, good, Perfect. Each is a ring
    // filled radially over the needle's angles its zone and the better ones hold.
    std::vector<engine::Handle<engine::Image>> dunkGaugeZoneImages;
    // For short, middle and long distances to the hoop.
    std::shared_ptr<DunkGaugeValue> endGauge, mediumGauge, hardGauge;
    float endToMediumDistanceTransition = 6.0f;  // world units
    float mediumToHardDistanceTransition = 11.0f;
    // The needle's sweep (one end to the other) takes minCursorTimePerTick real seconds at
    // minDistance or closer, maxCursorTimePerTick at maxDistance or farther, linearly between.
    float minDistance = 3.0f, maxDistance = 14.0f;
    float minCursorTimePerTick = 1.1f, maxCursorTimePerTick = 0.7f;
    float defaultTimePerTick = 0.9f;  // a gauge that does not depend on the distance (the trampoline dunk)
    engine::Handle<engine::Text> goodDunkText, perfectDunkText, failDunkText, fullFailDunkText;
    engine::Handle<engine::CanvasGroup> goodDunkcanvasGroup, perfectDunkcanvasGroup, failDunkcanvasGroup;

    // The gauge chosen by the last EnableDunkGameJauge; null before the first.
    std::shared_ptr<DunkGaugeValue> currentGauge;

    static constexpr float kMaxArrowRange = 90.0f;
    // Real seconds the outcome stays before its label fades (kOutcomeFade) and the dial shrinks
    // away (kGaugeShrink).
    static constexpr float kOutcomeHold = 1.5f;
    static constexpr float kOutcomeFade = 0.2f;
    static constexpr float kGaugeShrink = 0.5f;
    // Coins the end screen counts for each outcome.
    static constexpr int kPerfectDunkCoins = 10, kGoodDunkCoins = 5, kFailDunkCoins = 2;

    // ---- found by type at creation
    engine::Handle<SC_EndScreen> sc_endScreen;
    engine::Handle<StartScreen> start_screen;
    engine::Handle<SC_FadeScreen> sc_fadeScreen;
    engine::Handle<KeyScreen> keyScreen;
    engine::Handle<ShopScreen> shopScreen;  // the chest screen and the gift re-read skins through it
    engine::Handle<SC_HudLow> sc_hudLowScreen;
    engine::Handle<SC_HudHighScreen> sc_hudHighScreen;

    // ---- the transitions
    // Every fade of a transition: half a second of real time to or from opaque black.
    static constexpr float kFadeSeconds = 0.5f;
    static inline const glm::vec4 kFadeColour{0.0f, 0.0f, 0.0f, 1.0f};
    // Game seconds the collection lets the counted coins be seen (after the coin flight, and
    // after the league bonus), and the game seconds under the black screen before the fade back
    // in, so the rebuilt level has had a frame to settle.
    static constexpr double kCollectPause = 1.5;
    static constexpr double kUnderBlack = 0.1;

    // The pieces of other screens that the collection calls on: the end screen's coin countdown
    // (started, not waited for), the low HUD's coin flight to the counter (waited for; true: the
    // league bonus's flight), and the league board (a pending promotion, its objective in coins,
    // its count-down, the promotion itself). A piece left unset is skipped: no countdown, no
    // flight, no promotion.
    struct CollectCalls {
        std::function<void()> coinCountdown;
        std::function<engine::Co(bool leagueBonus)> coinFlight;
        std::function<bool()> isGoingToNextLeague;
        std::function<int()> leagueObjective;
        std::function<void()> lerpPointsCollected;
        std::function<void()> checkIfGoingToNewLeague;
    };
    CollectCalls collectCalls;

    // The combo index whose floating text may show next: texts of one combo appear in order, at
    // least kCoinTextSpacing apart; back to 0 when the last text has faded, and at each start.
    int comboWaiting = 0;

    // The floating text's placement and growth: kCoinTextLift pixels above the screen's centre,
    // and kCoinTextGrowth larger per combo index up to kCoinTextFullComboIndex (1 for the first
    // coin of a combo, 1.3 from the sixth on).
    static constexpr int kCoinTextLift = 30;
    static constexpr float kCoinTextRise = 50.0f;  // pixels it climbs while it fades
    static constexpr float kCoinTextGrowth = 0.3f;
    static constexpr int kCoinTextFullComboIndex = 5;
    static constexpr double kCoinTextSpacing = 0.1;  // real seconds between the texts of a combo

    static void VisitFields(SC_UIManager& m, engine::FieldVisitor& f);

    // Shows or hides the first screen of `li_screens` named `_s` (exact, case-sensitive); a
    // name no screen bears, or no manager, changes nothing.
    static void StaticShowScreen(bool _b, const std::string& _s);
    // For buttons that the scene data gives a screen name.
    void ShowScreen(const std::string& _s) { StaticShowScreen(true, _s); }
    void HideScreen(const std::string& _s) { StaticShowScreen(false, _s); }

    // Ends the running level: the end of a dunk or shot, or a death that is not revived.
    void EndGame(bool won);

    // The start screen's tap-to-play button: raises OnUiStartGame at once, or at the end of the
    // start screen's countdown when it has one, run here so that hiding the screen cannot stop it.
    // A tap while a countdown runs is ignored: a second countdown would start the level twice.
    void OnClickStartGame();
    bool IsStartCountdownRunning() const { return startCountdown; }

    // Hides every screen of `li_screens`, in list order.
    void ClearScreens();
    // A granted skip: straight back to the start screen over the low HUD.
    void SkipLevel();
    // Starts the collect sequence of the ended level (`success`: it was won) on the manager;
    // false, and nothing started, while one already runs: one collection resets the game once.
    bool StartCollect(bool success);
    bool IsCollecting() const { return collecting; }
    // The collect sequence: coins counted and flown, the league bonus when a won level promotes,
    // fade to black, OnCollectMid (the game resets under the black screen), then the chest screen
    // over the low HUD when exactly three keys are held, else the start screen alone, and the
    // fade back in.
    engine::Co CollectEndScreenCoroutine(bool success);
    // The debug button: the publisher's advertising test suite (nothing without the services).
    void CallDebugMonet();
    // The continue button: hides itself and runs NextMatchFade.
    void OnClickContinueMatch();
    // Fade to black, the start screen over the low HUD, the next level started at once, fade in.
    engine::Co NextMatchFade();

    // The floating "+{0}" text of a coin gained in a combo, `comboCount` its index in the combo
    // (0 for the first). It waits for its turn (comboWaiting), then shows `coins + comboCount`.
    void ShowAddCoinText(int coins, int comboCount);

    // A sequence that waits `delay` real seconds and then calls `act` if it is set.
    engine::Co DelayedBoolChange(std::function<void()> act, double delay);

    // The pop of `_t_Object` over `duration` real seconds, for the caller to run on itself: the
    // object is switched on and scaled by animationPop, and ends at scale 1 (at once for a
    // duration of 0 or less, and stopping early should the object go).
    engine::Co ObjectPop(float duration, engine::Handle<engine::GameObject> _t_Object);

    // The game waits for the player to start a level: true from creation and again at each
    // level's end, false 0.2 s of real time after each start (so the tap that started the level
    // is still under the prompt, whatever the time scale). The player's double tap and flip read it.
    bool IsPressStartDisplayed() const { return pressStartDisplayed; }

    // ---- the dunk gauge
    // Shows the gauge for a dunk from `distance` world units to the hoop and starts its needle at
    // one end. `dependOnDistance` false (the trampoline dunk): endGauge at defaultTimePerTick.
    // Returns the chosen gauge's name ("" when the scene gives none).
    std::string EnableDunkGameJauge(float distance, bool dependOnDistance);
    // The needle read as a gauge value: 1 at the centre, 0 at either end.
    float GetArrowValue() const;
    const DunkGaugeValue* GetDunkGaugeCurrent() const { return currentGauge.get(); }
    // Freezes the needle, shows the outcome's label, adds its coins to the end screen's count,
    // and shrinks the gauge away after kOutcomeHold.
    void DisableDunkGameJauge(Basketter::eEndState endState);

    // The stop of a shown gauge, for the dunk to call on each of its steps but the first: taken
    // when the screen got a new press this frame (a touch that began, not a finger held since
    // the run) or when `ranOut` (the wait ended without one). Then it reads the needle, grades
    // it by the current gauge, hides the gauge with that grade and returns both; otherwise
    // nothing, as it does once the stop is taken. The gauge takes no touch for itself: the press still reaches
    // everything else.
    struct DunkStop {
        Basketter::eEndState endState = Basketter::eEndState::Normal;
        float value = 0.0f;  // the gauge value at the stop
    };
    std::optional<DunkStop> TakeDunkGaugeStop(bool ranOut);
    // Shown and waiting for its stop.
    bool IsDunkGaugeWaiting() const { return dunkGaugeWaiting; }

    // The seconds of one needle sweep for a dunk from `distance`.
    float SweepSeconds(float distance, bool dependOnDistance) const;
    // The gauge for a dunk from `distance` (the unclamped distance decides).
    const std::shared_ptr<DunkGaugeValue>& GaugeFor(float distance, bool dependOnDistance) const;

    void Awake() override;
    // Gives every button of the loaded scenes, shown or not, the click sound.
    void Start() override;
    void OnDestroy() override;

private:
    void UiStartGame();
    void UiEndGame(bool won);
    // A level rebuilt while its dunk's gauge still swings (the dunk is gone with the level) or
    // shrinks: the gauge goes at once rather than swinging over the next level.
    void GameManager_OnGameReset();
    engine::Co CooldownDisplayCoinText(int coins, int comboCount);
    // The start screen's countdown, then the level's start.
    engine::Co StartCountdown();
    void DODisplayCoinText(int coins, int comboCount);
    // Lays the zone bands of `gauge` over the dial.
    void ShowZoneBands(const DunkGaugeValue* gauge);

    bool pressStartDisplayed = true;
    engine::Coroutine pressStartHide;  // the pending hide of the prompt after a start
    bool collecting = false;           // a collect sequence runs
    bool startCountdown = false;       // the start screen's countdown runs: one start per tap-to-play
    bool dunkGaugeWaiting = false;     // shown and not yet stopped: one stop per dunk
};
