#pragma once

namespace engine {

// The typed part of a tween behind a type-free face, so that the manager can hold tweens of
// floats, vectors, colours and rotations in one list.
class TweenValue {
public:
    virtual ~TweenValue() = default;

    // Called once, when the tween starts after its delay: reads the start value (when it comes from
    // a getter) and, for relative tweens, turns the "by" amount into the end value.
    virtual void Begin(bool relative) = 0;
    // Sets the value at an eased fraction of the way (outside 0..1 for overshooting eases). A
    // fraction of exactly 0 or 1 passes exactly the start or end value.
    virtual void Apply(float easedFraction) = 0;
};

}  // namespace engine
