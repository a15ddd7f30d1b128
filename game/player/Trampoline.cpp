/*
 * Answers the player's static dunk event with a sound and an animator trigger, without checking
 * which trampoline was used.
 */
#include "game/player/Trampoline.h"

#include "game/player/Player.h"
#include "game/services/SoundManager.h"

void Trampoline::VisitFields(Trampoline& t, engine::FieldVisitor& f) { f.Field("animator", t.animator); }

void Trampoline::Awake() {
    // An animator set in the scene data takes precedence.
    if (!animator) animator = engine::MakeHandle(GetComponent<engine::Animator>());
}

void Trampoline::Start() { Listen(Player::OnTrampoDunkStart, &Trampoline::Player_OnTrampoDunkStart); }

void Trampoline::Player_OnTrampoDunkStart() {
    SoundManager::PlaySoundEffect("Trampoline", false, 1.0f);
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Bounce");
}
