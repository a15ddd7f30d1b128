#pragma once
// The timed gift. Play time (game time while a level runs) is counted into the save; once it
// reaches the threshold (50 s for a player's very first gift, GameManager::gifts_rate after) the
// gift is ready, and the end of the next ordinary level whose hoop-skin gauge will not fill opens
// the gift window over the end screen. Watching a rewarded video opens the gift: the
// lowest-numbered skin the player does not own, with the chance chanceToWinSkins, else 50 coins.
//
// The window's animator plays the opening ("Popin"), the reveal ("SurpriseOpened") and the
// closing ("Popout"). The clips do what no code here does: the opening puts the window back in its
// closed state (closed gift and both buttons shown, reveal objects hidden), the reveal brings the
// tap-to-close area, and the closing's end event "DisableAll" hides the window. That is why this
// component sits on the animator's object, above the window it shows and hides: it hears the
// clip events, and it keeps counting while the window is hidden.
//
// Choices of this game:
// - The level-end check judges the hoop gauge as the level was played with it (read at the
//   level's start): the end screen advances the gauge from the same level-end event, and the
//   gift must not depend on which of the two hears it first.
// - Skin candidates are the skins 1 to T, T being the number of jersey textures: skin k wears
//   texture k − 1, so the last texture's skin is a candidate too.
// - The skin reveal shows a flat picture of the won jersey (jerseySprites, skin c at c − 1), or
//   the jersey texture itself when the scene gives no picture for it.
#include <memory>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

class GiftManager : public engine::Component, public engine::AnimationEventReceiver {
public:
    // ---- scene data
    float chanceToWinSkins = 0.5f;                       // 0 to 1: the chance that an opened gift holds a skin
    engine::Handle<engine::GameObject> parentContainer;  // the window
    engine::Handle<engine::GameObject> gift;             // the closed gift
    engine::Handle<engine::GameObject> claimButton, noThanksButton;
    engine::Handle<engine::GameObject> clickToCloseScreen;  // the tap-to-close area of the reveal
    engine::Handle<engine::GameObject> whiteFade;           // the flash of the closing
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> coinsParticles, coinIcon;  // the coin reveal
    engine::Handle<engine::Image> jersey;                         // the skin reveal
    std::vector<std::shared_ptr<engine::Texture>> jerseySprites;  // skin c at c − 1

    // ---- state
    float timeBeforeGift = 0.0f;                // seconds of play the next gift needs
    float timeBeforeGiftFirstLaunch = 50.0f;    // seconds of play the very first gift needs
    void (GiftManager::*DoAction)() = nullptr;  // the per-frame mode; none outside levels
    // The play-time threshold was reached; the gift waits for a suitable level end.
    static inline bool giftReady = false;

    // The coins a gift without a skin holds.
    static constexpr int kGiftCoins = 50;
    // A level end opens the window only while the gauge, with this level's fill, stays below this.
    static constexpr float kGaugeNearlyFull = 0.98f;

    static void VisitFields(GiftManager& g, engine::FieldVisitor& f);

    // ---- the level's lifecycle (GameManager::OnGameStart, OnGameStop)
    void GameManager_OnGameStart();
    void GameManager_OnGameStop();

    // ---- the per-frame mode
    void SetModeInGame();
    void SetModeVoid();
    // Counts the frame's game time into the save's play time.
    void DoActionInGame();

    // ---- the window
    void OpenGiftWindow();
    void CloseGiftWindow();
    void ResetGiftWindow();
    // Hides the window; the closing clip's end event calls it, then ResetGiftWindow.
    void DisableAll();

    // ---- the buttons, bound by the scene data
    void OnClick_ClaimReward();
    void OnClick_NoThanks();
    // The gift video was watched to the end: the reward.
    void PlannedAction();

    // The lowest skin id in 1..`jerseyCount` that the save does not hold unlocked; 0 for none.
    static int SkinCandidate(int jerseyCount);
    // The window is shown.
    bool isOpen() const;

    // Joins the level's lifecycle and puts the window in its closed state.
    void Awake() override;
    void Update() override;

private:
    void GiveCoins();
    void ShowJersey(int skin);

    // The hoop gauge at the start of the running level; see the class comment.
    float gaugeAtLevelStart = 0.0f;
    bool closing = false;  // the closing clip runs
};
