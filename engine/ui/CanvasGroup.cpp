/*
 * Climbs from an object to its root, folding each enabled group into a running state that starts
 * opaque and unlocked.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

CanvasGroup::State CanvasGroup::Combined(const Transform& t) {
    State s;
    for (const Transform* at = &t; at; at = at->parent()) {
        for (const CanvasGroup* g : at->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Nested alphas of 0.5 and 0.4 give 0.2.
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    return s;
}

}  // namespace engine
