#pragma once
// A trampoline: its object carries the trigger tagged "Trampoline" that launches the player into
// the trampoline dunk (the player reacts to the tag). When that dunk starts, every trampoline of
// the level bounces and sounds, not only the one that was used.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"

class Trampoline : public engine::Component {
public:
    // ---- scene data; defaults to the trampoline's own animator
    engine::Handle<engine::Animator> animator;  // plays the bounce on the trigger "Bounce"

    static void VisitFields(Trampoline& t, engine::FieldVisitor& f);

    void Awake() override;
    void Start() override;
    // The player's trampoline dunk has started.
    void Player_OnTrampoDunkStart();
};
