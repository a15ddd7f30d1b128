/*
 * Sets the look of a progression step through one painter, which tints the step image and switches
 * the current-level marker, and adds a spring on the root's transform for a completion. That
 * transform is also the tween key, so the spring and enabling both kill by it before they touch
 * the scale.
 */
#include "game/ui/LevelProgressionStep.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

void LevelProgressionStep::VisitFields(LevelProgressionStep& s, engine::FieldVisitor& f) {
    f.Field("parent", s.parent);
    f.Field("levelStepImage", s.levelStepImage);
    f.Field("levelStepCurrentLvlImage", s.levelStepCurrentLvlImage);
    f.Colour("emptyColor", s.emptyColor);
    f.Colour("fillColor", s.fillColor);
}

void LevelProgressionStep::Paint(const glm::vec4& colour, bool current) {
    if (engine::Image* image = levelStepImage.Get()) image->color = colour;
    if (engine::Image* marker = levelStepCurrentLvlImage.Get()) marker->gameObject().SetActive(current);
}

void LevelProgressionStep::DoEmpty() { Paint(emptyColor, false); }
void LevelProgressionStep::DoCurrent() { Paint(emptyColor, true); }
void LevelProgressionStep::DoFill() { Paint(fillColor, false); }

void LevelProgressionStep::DoComplete() {
    DoFill();
    engine::GameObject* root = parent.Get();
    if (!root) return;
    engine::Transform* t = &root->transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    tweens.Kill(t);
    // The elastic ease swings past full size before it settles at 1.
    tweens
        .FromTo<glm::vec3>(
            t, [t](glm::vec3 s) { t->SetLocalScale(s); }, glm::vec3(kCompleteStartScale), glm::vec3(1.0f),
            kCompleteSeconds)
        .SetEase(engine::Ease::OutElastic)
        .SetUpdate(true);
}

void LevelProgressionStep::OnEnable() {
    if (engine::GameObject* root = parent.Get()) {
        // Killed first, since a spring still running would write its own scale over the 1 set
        // next.
        engine::TweenSystem::Of(world()).Kill(&root->transform());
        root->transform().SetLocalScale(glm::vec3(1.0f));
    }
}
