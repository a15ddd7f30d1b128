#pragma once
// The top HUD (screen name "HUDHigh"), shown during play: where the level stands in its series
// of six (the two stage numbers either side of one step per regular level, or the bonus marker
// on every sixth level), and the keys held, each lit when a picked key's flight reaches it.
//
// It also carries a match-score block (two rows of score circles) and a progress bar with the
// player's head; nothing in a level's flow calls them, and the score block stays hidden.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/LevelProgressionStep.h"
#include "game/ui/SC_UI_Screen.h"

class SC_HudHighScreen : public SC_UI_Screen {
public:
    // ---- scene data
    engine::Handle<engine::Text> Txt_current_level, Txt_next_level;   // the stage numbers
    engine::Handle<engine::GameObject> stepLevelObject;               // the step row with the stage numbers
    engine::Handle<engine::GameObject> levelBonusObject;              // the bonus-level marker
    std::vector<engine::Handle<LevelProgressionStep>> stepLevelList;  // in display order
    // Icon i shows that key i is held; the key pickup flies to icon `currentID`. Each icon's
    // parent is what pops when its key arrives.
    std::vector<engine::Handle<engine::Image>> keyImages;
    engine::Handle<engine::Image> Img_progress_bar, Img_tete_player;
    engine::Handle<engine::GameObject> t_start, t_end;
    engine::Handle<engine::GameObject> countPointsObject;
    engine::Handle<engine::Text> matchPointText;
    engine::Handle<engine::GameObject> scoreTranform, playerScoreTranform, opponentScoreTranform;
    std::vector<engine::Handle<engine::Image>> playerPointImages, opponentPointImages;  // a circle a point
    engine::Handle<engine::Text> playerPointText, opponentPointText;
    std::shared_ptr<engine::Texture> emptyCirclePointSprite, fillCirclePointSprite;
    engine::Handle<engine::Image> scoreOpponetBoxImage;

    // ---- state
    // The step of the level being played; kept over a bonus level, whose start leaves it.
    engine::Handle<LevelProgressionStep> currentStep;

    // Levels per series: the last of each is the bonus level.
    static constexpr int kSeriesLength = 6;
    // A key icon's pop when its key arrives: up to kKeyPopScale and back, kKeyPopSeconds each
    // way, in game time.
    static constexpr float kKeyPopScale = 1.2f;
    static constexpr float kKeyPopSeconds = 0.3f;
    static constexpr float kScoreScale = 1.5f;
    static constexpr float kScorePopScale = 1.2f;
    static constexpr float kScorePopSeconds = 0.5f;

    static void VisitFields(SC_HudHighScreen& s, engine::FieldVisitor& f);

    // The row for the level about to be played (the saved level number): the keys held, then
    // the bonus marker on a bonus level, else the stage numbers and the steps up to this one.
    void UIStartGame();
    // The player's final dunk, trampoline dunk or shot has begun: the level's step completes
    // (a bonus level's marker goes).
    void SetCompleteCurrentStep();
    // Lights key icon `keyID` with a pop; an index beyond the icons is ignored.
    void GetKey(int keyID);

    void SetProgression(float _f_progression);
    void ResizeScore();
    // `score` from 1: the first `score` circles of that side are filled, the last one pops.
    void SetScore(bool isPlayerTeam, int score);

    // The stage of level `level` (levels 1 to 6 are stage 1) and the index of its step in a row
    // of `steps` (regular levels counted from 1, wrapped over the row); for bonus levels the
    // step is not used.
    static int StageOf(int level) { return (level + kSeriesLength - 1) / kSeriesLength; }
    static bool IsBonusLevel(int level) { return level % kSeriesLength == 0; }
    static int StepIndexOf(int level, int steps);

    void Awake() override;
    void Start() override;
};
