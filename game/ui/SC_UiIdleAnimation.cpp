#include "game/ui/SC_UiIdleAnimation.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

void SC_UiIdleAnimation::VisitFields(SC_UiIdleAnimation& a, engine::FieldVisitor& f) {
    f.Field("curve", a.curve);
    f.Field("textToBlink", a.textToBlink);
}

float SC_UiIdleAnimation::ScaleAt(double gameTime) const {
    // The clock is folded onto one 2 s period in double first: a float of hours of play would
    // step the pulse in visible jumps.
    const float phase = static_cast<float>(std::fmod(gameTime, 2.0));
    return curve.Evaluate(engine::Math::PingPong(phase, 1.0f));
}

void SC_UiIdleAnimation::Update() {
    if (engine::Text* label = textToBlink.Get())
        label->transform().SetLocalScale(glm::vec3(ScaleAt(world().time().time)));
}
