/*
 * Pops the hint in when the level starts, then reshapes its `parent` part from the player's
 * remaining distance until a dunk or shot ends it. Start records the reference distance that
 * Update divides by. The pop tween scales the component's own transform, while Update writes to
 * the part's.
 */
#include "game/player/TutoDunk.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

void TutoDunk::VisitFields(TutoDunk& t, engine::FieldVisitor& f) {
    f.Field("curveDistance", t.curveDistance);
    f.Field("parent", t.parent);
}

void TutoDunk::Start() {
    listening = true;
    Listen(GameManager::OnGameStart, &TutoDunk::OnStart);
    Listen(Basketter::OnDunkStart, &TutoDunk::Player_OnDunkStart);
    Listen(Basketter::OnShotStart, &TutoDunk::Player_OnDunkStart);
    if (const Player* player = Player::Instance())
        startDistance = glm::distance(transform().position(), player->transform().position());
    transform().SetLocalScale(glm::vec3(0.0f));
}

void TutoDunk::OnStart() {
    // Once a dunk or shot has cleared the flag, a later start event cannot pop the hint again.
    if (!listening) return;
    engine::Transform* t = &transform();
    engine::TweenSystem::Of(world())
        .To<glm::vec3>(
            this, [t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, glm::vec3(1.0f),
            kPopDuration)
        .SetDelay(kPopDelay)
        .SetEase(engine::Ease::OutBack);
}

void TutoDunk::Update() {
    const Player* player = Player::Instance();
    engine::GameObject* part = parent.Get();
    // A hint with nothing to measure from (no player at its start, or standing on it) stays as it is.
    if (!player || !part || startDistance <= 0.0f) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 playerAt = player->transform().position();
    // Past the hint the distance would rise again and play the approach backwards, so the part
    // keeps its last pose.
    if (playerAt.z >= at.z) return;  // passed
    currentDistance = glm::distance(at, playerAt);
    const float r = currentDistance / startDistance;
    // With the default linear curve, a start distance of 20 and 5 left, r is 0.25: scale 1.075,
    // height 0.75.
    const float grow = engine::Math::Clamp01(curveDistance.Evaluate(r));
    const float rise = engine::Math::Clamp01(curveDistance.Evaluate(1.0f - r));
    part->transform().SetLocalScale(glm::vec3(engine::Math::Lerp(1.0f, kGrownScale, grow)));
    part->transform().SetLocalPosition(glm::vec3(0.0f, engine::Math::Lerp(0.0f, kRise, rise), 0.0f));
}

void TutoDunk::Player_OnDunkStart() {
    listening = false;
    // Ends a pop still delayed or running, which was registered under `this`.
    engine::TweenSystem::Of(world()).Kill(this);
    Hide();
}
