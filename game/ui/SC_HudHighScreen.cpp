/*
 * Fills the top row from the saved progression when a level starts, then changes single parts of
 * it as play goes on. UIStartGame relights the keys and either shows the bonus marker or rebuilds
 * the stage numbers and steps. It leaves the level's step in currentStep for
 * SetCompleteCurrentStep, so the start has to come first. Scene objects are reached through
 * handles tested before use, so an element that is gone is skipped and the rest still updates.
 */
#include "game/ui/SC_HudHighScreen.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSystem.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_UIManager.h"

namespace {

void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

// A pop of `t` from `from` back to its scale now, on game time.
void PopFrom(engine::World& world, engine::Transform* t, float from, float seconds, engine::Ease ease) {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world);
    tweens.Kill(t);
    // From takes the present scale as the end and `from` as the start: a circle at scale 1 jumps
    // to 1.2 and settles back to 1.
    tweens
        .From<glm::vec3>(
            t, [t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, glm::vec3(from), seconds)
        .SetEase(ease);
}

}  // namespace

void SC_HudHighScreen::VisitFields(SC_HudHighScreen& s, engine::FieldVisitor& f) {
    // The strings are the keys of the scene data, so a spelling such as scoreTranform has to stay
    // in step with the scene file.
    SC_UI_Screen::VisitFields(s, f);
    f.Field("Txt_current_level", s.Txt_current_level);
    f.Field("Txt_next_level", s.Txt_next_level);
    f.Field("stepLevelObject", s.stepLevelObject);
    f.Field("levelBonusObject", s.levelBonusObject);
    f.Field("stepLevelList", s.stepLevelList);
    f.Field("keyImages", s.keyImages);
    f.Field("Img_progress_bar", s.Img_progress_bar);
    f.Field("Img_tete_player", s.Img_tete_player);
    f.Field("t_start", s.t_start);
    f.Field("t_end", s.t_end);
    f.Field("countPointsObject", s.countPointsObject);
    f.Field("matchPointText", s.matchPointText);
    f.Field("scoreTranform", s.scoreTranform);
    f.Field("playerScoreTranform", s.playerScoreTranform);
    f.Field("opponentScoreTranform", s.opponentScoreTranform);
    f.Field("playerPointImages", s.playerPointImages);
    f.Field("opponentPointImages", s.opponentPointImages);
    f.Field("playerPointText", s.playerPointText);
    f.Field("opponentPointText", s.opponentPointText);
    f.Field("emptyCirclePointSprite", s.emptyCirclePointSprite);
    f.Field("fillCirclePointSprite", s.fillCirclePointSprite);
    f.Field("scoreOpponetBoxImage", s.scoreOpponetBoxImage);
}

void SC_HudHighScreen::Awake() {
    SC_UI_Screen::Awake();
    if (engine::Text* t = matchPointText.Get()) t->gameObject().SetActive(false);
    SetActive(countPointsObject, false);
    SetActive(stepLevelObject, true);
}

// OnClickStartGame, the start countdown and NextMatchFade all raise this event, so each of those
// ways into a level rebuilds the row.
void SC_HudHighScreen::Start() { Listen(SC_UIManager::OnUiStartGame, &SC_HudHighScreen::UIStartGame); }

int SC_HudHighScreen::StepIndexOf(int level, int steps) {
    // An empty row has no step to point at, and the modulo below would divide by zero.
    if (steps <= 0) return 0;
    // Regular levels up to and including `level`, from 0; wrapped forwards for every level from 1.
    const int regular = level - level / kSeriesLength - 1;
    // With five steps, level 8 gives 8 - 1 - 1 = 6 and so index 1, the second step. The added
    // `steps` matters for level 0, where -1 % 5 is -1 and the result becomes 4 instead of a
    // negative index.
    return ((regular % steps) + steps) % steps;
}

void SC_HudHighScreen::UIStartGame() {
    const SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    const int level = progression.i_level;

    // All icons go dark first, because the loop below only lights them and the saved count may
    // have dropped since the last level.
    for (const engine::Handle<engine::Image>& key : keyImages)
        if (engine::Image* k = key.Get()) k->gameObject().SetActive(false);
    // Capped at the icons there are: five keys held with three icons light three. A count of zero
    // lights none.
    const int held = std::min<int>(progression.i_key, static_cast<int>(keyImages.size()));
    for (int i = 0; i < held; ++i)
        if (engine::Image* k = keyImages[static_cast<std::size_t>(i)].Get()) k->gameObject().SetActive(true);

    // Levels 6, 12 and so on end here, so the numbers, the steps and currentStep keep what the
    // last regular level gave them.
    if (IsBonusLevel(level)) {
        SetActive(stepLevelObject, false);
        SetActive(levelBonusObject, true);
        return;
    }
    SetActive(stepLevelObject, true);
    SetActive(levelBonusObject, false);
    // Level 7 gives (7 + 5) / 6 = 2, so the row reads 2 and 3; level 5 gives 10 / 6 = 1, so it
    // reads 1 and 2.
    const int stage = StageOf(level);
    SetText(Txt_current_level, std::to_string(stage));
    SetText(Txt_next_level, std::to_string(stage + 1));

    // Steps filled or completed for an earlier level would stay so when the row wraps to its
    // start, hence the clearing before any fill.
    for (const engine::Handle<LevelProgressionStep>& step : stepLevelList)
        if (LevelProgressionStep* s = step.Get()) s->DoEmpty();
    if (stepLevelList.empty()) return;
    const int k = StepIndexOf(level, static_cast<int>(stepLevelList.size()));
    // Level 4 in a row of five has k = 3: steps 0 to 2 are filled and step 3 becomes the current
    // one.
    for (int i = 0; i < k; ++i)
        if (LevelProgressionStep* s = stepLevelList[static_cast<std::size_t>(i)].Get()) s->DoFill();
    currentStep = stepLevelList[static_cast<std::size_t>(k)];
    if (LevelProgressionStep* s = currentStep.Get()) s->DoCurrent();
}

void SC_HudHighScreen::SetCompleteCurrentStep() {
    // The level is read from the save again, so this must run before the saved number advances.
    // Called after level 6 with the save already at 7, it would complete the step left by level 5
    // and leave the marker showing.
    if (IsBonusLevel(SaveManager::saveContainer.progression.i_level)) {
        SetActive(levelBonusObject, false);
    } else if (LevelProgressionStep* s = currentStep.Get()) {
        s->DoComplete();
    }
}

void SC_HudHighScreen::GetKey(int keyID) {
    if (keyID < 0 || keyID >= static_cast<int>(keyImages.size())) return;
    engine::Image* key = keyImages[static_cast<std::size_t>(keyID)].Get();
    if (!key) return;
    key->gameObject().SetActive(true);
    // The pop scales the parent, so an icon without one is lit but does not pop.
    engine::Transform* slot = key->transform().parent();
    if (!slot) return;
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    tweens.Kill(slot);
    // A key arriving during an earlier pop would otherwise start from a half-grown slot, and the
    // yoyo's second loop would bring it back to that size instead of 1.
    slot->SetLocalScale(glm::vec3(1.0f));
    tweens
        .To<glm::vec3>(
            slot, [slot] { return slot->localScale(); }, [slot](glm::vec3 s) { slot->SetLocalScale(s); },
            glm::vec3(kKeyPopScale), kKeyPopSeconds)
        .SetLoops(2, engine::LoopType::Yoyo);
}

void SC_HudHighScreen::SetProgression(float _f_progression) {
    // The bar takes the value as given, while the head's is clamped below: at 1.3 the head stands
    // at t_end.
    if (engine::Image* bar = Img_progress_bar.Get()) bar->fillAmount = _f_progression;
    engine::Image* head = Img_tete_player.Get();
    const engine::GameObject* from = t_start.Get();
    const engine::GameObject* to = t_end.Get();
    if (!head || !from || !to) return;
    const float f = glm::clamp(_f_progression, 0.0f, 1.0f);
    // World positions are read at each call, so the head follows ends that have moved. With ends
    // at x 100 and 500, a progress of 0.25 puts it at 200.
    const glm::vec3 a = from->transform().position(), b = to->transform().position();
    head->transform().SetPosition(a + (b - a) * f);
}

void SC_HudHighScreen::ResizeScore() {
    if (engine::GameObject* score = scoreTranform.Get()) score->transform().SetLocalScale(glm::vec3(kScoreScale));
}

void SC_HudHighScreen::SetScore(bool isPlayerTeam, int score) {
    if (engine::Text* t = matchPointText.Get()) t->gameObject().SetActive(false);
    const std::vector<engine::Handle<engine::Image>>& circles = isPlayerTeam ? playerPointImages : opponentPointImages;
    const int filled = std::min<int>(score, static_cast<int>(circles.size()));
    for (int i = 0; i < filled; ++i)
        if (engine::Image* c = circles[static_cast<std::size_t>(i)].Get()) c->sprite = fillCirclePointSprite;
    // Circle `score - 1` is the newest point: a score of 3 pops circle 2. Zero would index before
    // the row and a score beyond it has no circle, so neither pops one.
    if (score >= 1 && score <= static_cast<int>(circles.size()))
        if (engine::Image* last = circles[static_cast<std::size_t>(score - 1)].Get())
            PopFrom(world(), &last->transform(), kScorePopScale, kScorePopSeconds, engine::DefaultEase);
    // The number is not bound by the row's length: a score of 7 beside five circles still reads 7.
    if (engine::Text* label = (isPlayerTeam ? playerPointText : opponentPointText).Get()) {
        label->text = std::to_string(score);
        PopFrom(world(), &label->transform(), kScorePopScale, kScorePopSeconds, engine::Ease::InBack);
    }
}
