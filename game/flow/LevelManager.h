#pragma once
// Turns the saved level number into a playable level: chooses the template (a regular level, a
// bonus level every sixth level, or the variant's tutorial at the tutorial slot), rebuilds it
// under the level container, removes a key the level is not due to hold, finds the level's
// landmarks and announces the new level. While a level runs it counts coin combos; when a level
// is won it advances the saved level number.
//
// Every level template holds four objects by name: "Player" (the player character, which the
// camera follows), "StartDunkCamera" (the camera at the start of a dunk), "LevelWall" (a box
// collider whose box is the court's bounds) and "Shot3Points" (whose direct children are the
// spots a shot circle may appear on; it may have none).
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/characters/PlayerSkin.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/player/Tuto.h"
#include "game/ui/SC_EndScreen.h"

class LevelManager : public engine::Component {
public:
    // Levels L with L mod kBonusPeriod = 0 are bonus levels.
    static constexpr int kBonusPeriod = 6;
    // The regular index whose template the A/B variant may replace by its tutorial (the third
    // regular level, and again each time the regular list wraps around to it).
    static constexpr int kTutorialIndex = 2;
    // A player holding this many keys opens the chest; no level offers a fourth.
    static constexpr int kMaxKeys = 3;

    static inline LevelManager* Instance = nullptr;
    // Raised when a level has been built (the camera rig hears it).
    static inline engine::Event<> OnLevelCreated;
    // True from the start of a level (OnGameStart) to its end (OnUiEndGame); a reset leaves it.
    static inline bool IsInGame = false;
    static inline bool isBonusLevel = false;
    // Coins shown on screen since the combo last closed.
    static inline int comboCount = 0;
    // The running combo-closing wait, if any; it belongs to Instance.
    static inline engine::Coroutine CooldownBonusAvoidOppenentCoco;
    // The bounds of the built level's "LevelWall" box; the characters' clamp reads it through
    // Basketter::levelBoundsSource.
    static inline engine::Bounds LevelBounds;
    // The end screen, taken from the screen manager at each level start: the level's coins are
    // counted there.
    static inline engine::Handle<SC_EndScreen> endScreen;

    // ---- tuning (scene data)
    float cooldownComboTimer = 1.0f;                      // seconds a coin combo stays open after a shown coin
    engine::Handle<engine::GameObject> gameContainerRef;  // the level container
    std::vector<engine::TemplateRef> listLevels;          // regular levels in play order; never empty
    std::vector<engine::TemplateRef> listBonusLevels;     // bonus levels in play order; never empty
    engine::TemplateRef tutoLevelDodge;                   // the tutorial slot under `dodge`
    engine::TemplateRef tutoLevelFullDunk;                // the tutorial slot under the dunk-only variants
    engine::Handle<engine::ParticleSystem> perfectParticle;
    engine::Handle<engine::Canvas> canvas;
    engine::TemplateRef prefabCirlceShot;
    float minTimeBeforeSpawn = 5.0f;  // seconds of game time before a shot circle, at least
    float maxTimeBeforeSpawn = 15.0f;

    // ---- state
    bool dunkGameMode = false;  // the variant is one of the dunk-only ones; fixed at creation
    int currentLevel = 1;
    engine::Handle<engine::GameObject> shotsList;    // the built level's "Shot3Points"
    engine::Handle<engine::Camera> startDunkCamera;  // the built level's "StartDunkCamera"
    engine::Handle<engine::GameObject> level;        // the built level's root
    // A shot circle for each wait under way, built as the wait starts and kept switched off under
    // this object (a wait goes on across a level rebuild) until a wait places one.
    std::vector<engine::Handle<engine::GameObject>> waitingShotCircles;

    // The built level's tutorial hints and skinnable characters, collected after each build.
    std::vector<engine::Handle<Tuto>> tutos;
    std::vector<engine::Handle<PlayerSkin>> playersSkin;

    static void VisitFields(LevelManager& l, engine::FieldVisitor& f);

    // The level container, for other parts (the freed ball is put under it); null without a level manager.
    static engine::Transform* GameContainer();

    // ---- rules
    static bool IsBonusLevelNumber(int level) { return level % kBonusPeriod == 0; }
    // The template of level `level` (from 1) under `variant`: bonus levels every sixth level,
    // regular levels in turn (bonus numbers skipped), each list wrapping around, and the
    // variant's tutorial at the tutorial slot; `none` plays the regular template there, as
    // `normal` does. Throws (engine::Require) when the list it needs is empty.
    const engine::TemplateRef& ChooseTemplate(int level, SC_AbTestingManager::testing_modes variant) const;
    // Whether a level keeps the key its template holds.
    static bool KeepsKey(int level, int keysHeld, bool keyTakenOnLevel);

    // ---- operations
    void CreateCurrentLevel();
    void DestroyPastLevel();
    void OnGameStart();
    // One shot circle per start of play, on a random spot of "Shot3Points", after a random wait.
    void StartWaitAndGenerateRandomShotCircle();
    void Player_OnDunkStart();
    void SCUIManager_OnUiEndGame(bool isVictory);
    void ProgressToNextLevel();
    static void AddCoins(int coinsNumber, bool displayOnUI);
    void ApplySkin();
    void EnablePerfectParticle();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Co CloseComboAfterCooldown();
    engine::Co WaitAndGenerateRandomShotCircle();
    engine::Handle<engine::GameObject> BuildWaitingShotCircle();
};
