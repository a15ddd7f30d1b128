/*
 * Awake binds three clip events by name; two are re-raised without arguments, so listeners cannot
 * tell which character fired, and the third plays its sound directly.
 */
#include "game/player/DunkUitles.h"

#include "game/flow/LevelManager.h"
#include "game/services/SoundManager.h"

void DunkUitles::Awake() {
    AddAnimationEvent("DunkTime", [this] { DunkTime(); });
    AddAnimationEvent("ShotTime", [this] { ShotTime(); });
    AddAnimationEvent("PlayReboundSound", [this] { PlayReboundSound(); });
}

void DunkUitles::DunkTime() { OnDunkTime.Raise(); }

void DunkUitles::ShotTime() { OnShootTime.Raise(); }

void DunkUitles::PlayReboundSound() {
    if (LevelManager::IsInGame) SoundManager::PlaySoundEffect("Rebound", true, kReboundVolume);
}
