/*
 * Decides whether a collider may take a pickup, using the trigger's enabled flag as the taken
 * mark.
 */
#include "game/player/Pickup.h"

#include "engine/core/GameObject.h"

namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kBallTag = "Ball";

}  // namespace

bool Pickup::TakeOnce(const engine::Collider& other, engine::Collider* trigger) {
    const engine::GameObject& o = other.gameObject();
    if (!o.CompareTag(kPlayerTag) && !o.CompareTag(kBallTag)) return false;
    // With a null trigger nothing marks the pickup as taken, so every matching call returns true.
    if (trigger && !trigger->enabled()) return false;
    if (trigger) trigger->SetEnabled(false);
    return true;
}
