#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Math.h"

namespace engine {

// The value types a tween can drive. Colours are glm::vec4 RGBA.
template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
    std::same_as<T, glm::vec4> || std::same_as<T, glm::quat>;

// A tween's value of type T, driven through a setter. The start is either fixed or read from a
// getter when the tween starts. Rotations are slerped the short way; "relative" means end = start
// + by for vectors and end = start * by (the turn by applied in the start's own frame) for rotations.
template <Tweenable T>
class TweenValueOf {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    TweenValueOf(Getter getter, Setter setter, T start, T end)
        : getter(std::move(getter)), setter(std::move(setter)), start(start), end(end) {}

    void Begin(bool relative) {
        if (getter) start = getter();
        if (relative) {
            if constexpr (std::same_as<T, glm::quat>) {
                end = start * end;
            } else {
                end = start + end;
            }
        }
    }

    void Apply(float easedFraction) {
        if (!setter) return;
        if (easedFraction == 0.0f) {
            setter(start);
        } else if (easedFraction == 1.0f) {
            setter(end);
        } else if constexpr (std::same_as<T, glm::quat>) {
            setter(Math::SlerpUnclamped(start, end, easedFraction));
        } else {
            setter(Math::LerpUnclamped(start, end, easedFraction));
        }
    }

private:
    Getter getter;
    Setter setter;
    T start;
    T end;
};

}  // namespace engine
