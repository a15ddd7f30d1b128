#pragma once
// Fades and locks a whole widget subtree: `alpha` multiplies the colours of every graphic under
// it, `interactable` false makes the buttons under it ignore touches, `blocksRaycasts` false
// lets touches through it to whatever lies below. Nested groups combine: alphas multiply, the
// flags hold only if every group above allows them.
#include "engine/core/Component.h"

namespace engine {

class Transform;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The enabled groups on `t` and its parents combined.
    static State Combined(const Transform& t);
};

}  // namespace engine
