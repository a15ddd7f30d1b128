#pragma once
// The screen shown when a level ends, won or lost (screen name "EndScreen"): the level's coins, a
// title and a collect caption for the outcome, and the offers the outcome brings:
// - collect: hands over to the screen manager's collect sequence, whose first step is the coin
//   countdown here (the coins into the saved total and the league points);
// - a won level with coins: triple them for a rewarded video; the collect button stands inert
//   and a "No thanks" (collect at the normal rate) comes 5 s of game time later;
// - from the second lost level in a row: skip the level for a rewarded video;
// - a won level: the hoop-skin gauge fills by GameManager::gaugeRate percent; full, it offers
//   the next hoop skin for a rewarded video, and starts again from 0 whatever the answer.
// It keeps the class-wide count of lost levels in a row, countGameOvers, which the revive offer
// reads too.
//
// Choices of this game:
// - The "No thanks" of the triple offer collects at the normal rate (OnClickCollectEndScreen).
// - The league board and the low HUD's coin total belong to other screens: they are reached
//   through `calls`, whose unset entries are skipped (the HUD's is set at start, when the scene
//   has one; the board's come with the board).
//
// Sections of SC_EndScreen.cpp: the level end, the button states, collect and triple, the coin
// countdown, the skip, the gauge fill, the hoop-skin offer, showing and bobbing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UI_Screen.h"

class SC_EndScreen : public SC_UI_Screen {
public:
    // ---- scene data
    engine::Handle<engine::Text> Txt_Title;   // the outcome
    engine::Handle<engine::Text> Txt_Button;  // the collect button's caption
    engine::Handle<engine::Button> Btn_Collect;
    // Both show the collected amount: as coins and as league points.
    engine::Handle<engine::Text> txt_CollectedCoins, txt_CollectedPoints;
    engine::Handle<engine::Button> Btn_TripleCollect;
    // Its own object carries its label (a Text beside the Button).
    engine::Handle<engine::Button> Btn_NoThanksTripleCollect;
    engine::Handle<engine::Button> endRewardButton;  // the skip offer
    // The hoop-skin gauge panel: its percentage, its fill (moved up by the fill's own height
    // times the gauge; a filled image on it is cut to the part inside the tube), the group that
    // fades when the offer takes over, and the off-screen point it slides in from and out to.
    engine::Handle<engine::GameObject> basketJaugeObject;
    engine::Handle<engine::Text> basketJaugePercentText;
    engine::Handle<engine::RectTransform> basketJaugeFillRect;
    engine::Handle<engine::CanvasGroup> basketJaugeCanasvGroup;  // (sic): the game's own spelling
    engine::Handle<engine::GameObject> panelDestination;
    engine::Handle<engine::Button> getItBasketSkinButton, noThanksBasketSkinButton;
    engine::Handle<engine::Image> hoopImage, hoopLightEffectImage;
    std::vector<std::shared_ptr<engine::Texture>> hoopSprites;  // one per hoop skin, in skin order
    // The league board's area: it comes with the board; unset parts are skipped.
    engine::Handle<engine::GameObject> leaderBoardParent, leaderBoardPointsParent;
    engine::Handle<engine::RectTransform> leaderCoinsContainer;

    // ---- state
    // Coins collected in the current level: every coin the level counts and the dunk's bonus.
    // Only the coin countdown sets it back to 0, so a skipped level's coins are collected with
    // the next level's.
    int i_CollectedCoins = 0;
    // Lost levels in a row, for the whole run (not saved): from the second on, a skip and a
    // revive are offered.
    static inline int countGameOvers = 0;
    bool b_succes = false;  // the level shown was won
    int newBasketSkin = 0;  // the hoop skin a full gauge offers

    // The pieces of other screens this one calls on; each may be unset.
    struct Calls {
        std::function<void()> boardAnimation;     // a won level's collect animates the league board
        std::function<void()> reorderLeague;      // the frame after the screen shows or hides
        std::function<void(int)> showTotalCoins;  // the low HUD's coin total during the countdown
    };
    Calls calls;

    // ---- timings, game seconds
    static constexpr double kNoThanksFirstWait = 2.5;  // then GameManager::nothanks_leaderboard_delay
    static constexpr float kNoThanksFade = 0.5f;
    static constexpr double kCountdownSeconds = 0.5;  // the count is cut short after this
    static constexpr double kCountdownStep = 0.02;
    // Above this many coins the count moves a hundredth of them per step, else one.
    static constexpr int kCountdownBulk = 100;
    // A bonus level leaves the gauge alone when its fill would reach this: it never completes it.
    static constexpr float kBonusGaugeCap = 0.98f;
    // Anchored x of the coin and points row with and without the points beside the coins.
    static constexpr float kCoinsWithPointsX = 10.3f;
    static constexpr float kCoinsAloneX = -80.0f;

    static void VisitFields(SC_EndScreen& s, engine::FieldVisitor& f);

    // At each level end (SC_UIManager::OnUiEndGame): texts, offers, the streak and the gauge.
    void UIEndGame(bool _b_succes);

    // ---- the buttons, bound by the scene data
    void OnClickCollectEndScreen();
    void OnClickTripleCollectEndScreen();
    void OnClickSkipLevel();
    void OnClick_GetItBasketSkin();
    void OnClick_NoThanksUnlockBasket();

    // ---- what a rewarded video brings
    void TripleCollectSucces();
    void SkipLevel();
    void CancelSkipLevel() {}  // the end screen stays as it was
    void UnlockBasketSkin();

    // The coin countdown of the collected coins, for the screen manager to run.
    engine::Co CollectCoinsCoutdownEnd();
    // The same for `coinsNumber` coins given outright (the timed gift): the collected coins stay,
    // and the league points do not grow.
    engine::Co ForceCollectCoinsCoutdownEnd(int coinsNumber);

    // Collect: inert and invisible but in its place when false; the league board shows then.
    void ShowCollectButton(bool _show);
    // The triple offer, its whole tree, and the no-thanks label with it.
    void ShowTripleCollectButton(bool _show);

    engine::Co BasketJaugeFill();
    engine::Co NoThanksTripleCollectCoroutine();
    engine::Co ReorderLeagueWithDelay();

    // The base behaviour, then the league board's reorder a frame later.
    void ShowScreen(bool _b) override;
    // The bob buttons wait a second of game time before they pop.
    engine::Co bobcoroutine() override;

    // The gauge as a percentage: "30%".
    static std::string GaugePercent(float value);

    // The UI scene, and with it this screen, is built once per launch: the count starts at 0.
    void Awake() override;
    void Start() override;

private:
    engine::Co CoinCountdown(int amount, bool collected);
    void RestartNoThanks();
    void StopNoThanks();
    // The fill at `value` of the tube: its anchored y, and the cut of a filled image on it.
    void SetGaugeFill(float value);
    void HideSkinButtons();

    engine::Coroutine noThanksTripleCollectCoroutine;
    engine::Coroutine gaugeFill;
};
