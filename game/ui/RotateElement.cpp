/*
 * Adds a small turn to the object's rotation each frame.
 */
#include "game/ui/RotateElement.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void RotateElement::VisitFields(RotateElement& r, engine::FieldVisitor& f) {
    f.Field("rotationSpeed", r.rotationSpeed);
    f.Field("rotationDirection", r.rotationDirection);
}

void RotateElement::Update() {
    // The direction is not normalised, so its length multiplies the speed: (0, 0, 2) at speed 10
    // turns 20 degrees a second.
    transform().Rotate(rotationDirection * (rotationSpeed * world().time().deltaTime()), engine::Space::Self);
}
