#include "game/player/Key.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/flow/LevelManager.h"
#include "game/player/Pickup.h"
#include "game/save/SaveManager.h"
#include "game/services/SoundManager.h"

void Key::VisitFields(Key& k, engine::FieldVisitor& f) {
    f.Field("animator", k.animator);
    f.Field("collid", k.collid);
    f.Field("particle", k.particle);
}

void Key::Awake() {
    if (!collid) collid = engine::MakeHandle(GetComponent<engine::Collider>());
    if (!animator) animator = engine::MakeHandle(GetComponent<engine::Animator>());
}

void Key::Start() {
    const SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    if (progression.i_key >= LevelManager::kMaxKeys || progression.b_keyGetOnlevel) world().Destroy(gameObject());
}

void Key::OnTriggerEnter(engine::Collider& other) {
    if (!Pickup::TakeOnce(other, collid.Get())) return;
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
    SoundManager::PlaySoundEffect("Key", false, 1.0f);

    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    currentID = progression.i_key;
    ++progression.i_key;
    progression.b_keyGetOnlevel = true;
    SaveManager::Save();

    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    engine::Transform* t = &transform();
    auto getScale = [t] { return t->localScale; };
    auto setScale = [t](glm::vec3 s) { t->localScale = s; };
    tweens.To<glm::vec3>(this, getScale, setScale, glm::vec3(kPopScale), kPopDuration).SetEase(engine::Ease::OutCubic);
    tweens.To<glm::vec3>(this, getScale, setScale, glm::vec3(1.0f), kPopDuration)
        .SetDelay(kPopDuration)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([this] { StartFlight(); });
}

void Key::StartFlight() {
    // The HUD's key slots come with the HUD: until a slot is there to reach, the flight ends at
    // once, as it does without a main camera to place the key in front of.
    EndFlight();
}

void Key::EndFlight() { world().Destroy(gameObject()); }
