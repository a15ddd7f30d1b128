#pragma once
// One spectator of the stands: dressed at start in a head and a shirt drawn from the level's
// palettes, and jumping, out of step with its neighbours, from a random moment after a won level
// until the level is destroyed. A lost level leaves it seated.
//
// A spectator is two renderers, its body (the shirt) and the "Head" child, so it has two
// materials: the first is the head's, the second the shirt's. Each wears the palette's own
// material rather than a recoloured copy, so a crowd of any size adds no material to a level
// build; the palette entries differ only in colour, so the renderer draws the whole crowd as one
// instanced draw per mesh (bodies, heads), each spectator's colour and jump in its instance.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CrowdTuning.h"

class CrowdApplause : public engine::Component {
public:
    // ---- level data
    // The jump and the palettes, shared by the court's spectators (jumpCurve, jumpHeight,
    // animationDuration, maxWaitingTime, materialsHead, materialsShirt). Without it the spectator
    // keeps its colours and stays seated.
    std::shared_ptr<CrowdTuning> tuning;
    bool changeColor = true;
    // The renderers of the spectator's two materials: the shirt is its own renderer and the head
    // the first renderer below it, unless the data names them.
    engine::Handle<engine::MeshRenderer> meshRenderer;
    engine::Handle<engine::MeshRenderer> headRenderer;

    static void VisitFields(CrowdApplause& c, engine::FieldVisitor& f);

    void Start() override;
    void SCUIManager_OnUiEndGame(bool isVictory);
    engine::Co WaitBeforeAnim();

    bool isJumping() const { return jumping; }

private:
    bool jumping = false;
};
