/*
 * Runs a button's press bounce as one scale tween keyed by its transform.
 */
#include "game/ui/BouncyOnClickButton.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

void BouncyOnClickButton::OnClick_BouncyTransform() {
    engine::Transform& t = transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    tweens.Kill(&t);
    // The tween below is given no end value, only a getter: without this reset, a tap at
    // mid-bounce scale 1.1 could settle there.
    t.SetLocalScale(glm::vec3(1.0f));
    tweens
        .From<glm::vec3>(
            &t, [&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, glm::vec3(kBounceScale),
            kBounceSeconds)
        .SetEase(kBounceEase);
}
