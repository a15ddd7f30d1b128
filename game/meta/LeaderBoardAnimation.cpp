#include "game/meta/LeaderBoardAnimation.h"

#include <cmath>

#include "engine/core/World.h"

void LeaderBoardAnimation::VisitFields(LeaderBoardAnimation& a, engine::FieldVisitor& f) {
    f.Field("containter", a.containter);
    f.Field("speed", a.speed);
}

void LeaderBoardAnimation::Update() {
    y_movement += world().time().deltaTime() * speed;
    if (engine::Image* image = containter.Get()) {
        // The picture repeats, so the fraction of the offset moves it as the whole would, and
        // keeps the uvs small and exact however long the board is shown.
        const float offset = y_movement - std::floor(y_movement);
        image->uvMin = glm::vec2(0.0f, offset);
        image->uvMax = glm::vec2(1.0f, offset + 1.0f);
    }
}
