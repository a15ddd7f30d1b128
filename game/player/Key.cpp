/*
 * Carries a pickup from its trigger contact to its removal. The contact counts and saves at once,
 * so the show that follows has no say in the progress. Two tweens then pop the scale, the end of
 * the second starts a coroutine that moves the key towards the HUD, and the end of that coroutine
 * updates the HUD and destroys the object. The slot index is fixed at the contact, and the later
 * steps read it rather than the saved count, which has already moved on.
 */
#include "game/player/Key.h"

#include <cstddef>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/flow/LevelManager.h"
#include "game/player/Pickup.h"
#include "game/save/SaveManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_UIManager.h"

namespace {

// The top HUD's icon for key slot `id`, or null while there is none to fly to.
const engine::Image* HudKeyImage(int id) {
    // Looked up link by link, so a missing manager, HUD or image, or an id equal to the number of
    // images, gives null.
    const SC_UIManager* ui = SC_UIManager::Instance;
    const SC_HudHighScreen* hud = ui ? ui->sc_hudHighScreen.Get() : nullptr;
    if (!hud || id < 0 || id >= static_cast<int>(hud->keyImages.size())) return nullptr;
    return hud->keyImages[static_cast<std::size_t>(id)].Get();
}

}  // namespace

void Key::VisitFields(Key& k, engine::FieldVisitor& f) {
    f.Field("animator", k.animator);
    f.Field("collid", k.collid);
    f.Field("particle", k.particle);
}

void Key::Awake() {
    // Handles set by the scene win; the key's own components only fill empty ones.
    if (!collid) collid = engine::MakeHandle(GetComponent<engine::Collider>());
    if (!animator) animator = engine::MakeHandle(GetComponent<engine::Animator>());
}

void Key::Start() {
    const SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    if (progression.i_key >= LevelManager::kMaxKeys || progression.b_keyGetOnlevel) world().Destroy(gameObject());
}

void Key::OnTriggerEnter(engine::Collider& other) {
    // This test must stay first: an entry that got past it twice would add two keys to the save.
    if (!Pickup::TakeOnce(other, collid.Get())) return;
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
    SoundManager::PlaySoundEffect("Key", false, 1.0f);

    SaveContainer::Progression& progression = SaveManager::saveContainer.progression;
    // Read before the increment, since slots count from 0: with one key held, currentID is 1 and
    // i_key becomes 2.
    currentID = progression.i_key;
    ++progression.i_key;
    progression.b_keyGetOnlevel = true;
    SaveManager::Save();

    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    engine::Transform* t = &transform();
    auto getScale = [t] { return t->localScale(); };
    auto setScale = [t](glm::vec3 s) { t->SetLocalScale(s); };
    // Both tweens are created now and the delay puts them in sequence: up to 1.2 by 0.15 s, back
    // by 0.30 s. The second ends at a scale of exactly 1, whatever scale the key had before.
    tweens.To<glm::vec3>(this, getScale, setScale, glm::vec3(kPopScale), kPopDuration).SetEase(engine::Ease::OutCubic);
    tweens.To<glm::vec3>(this, getScale, setScale, glm::vec3(1.0f), kPopDuration)
        .SetDelay(kPopDuration)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([this] { StartFlight(); });
}

void Key::StartFlight() {
    // Without a main camera there is no screen point to aim at, so the flight is skipped but the
    // HUD is still updated and the key removed.
    if (!engine::Camera::main(world())) {
        EndFlight();
        return;
    }
    StartCoroutine(Flight());
}

engine::Co Key::Flight() {
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    engine::Transform* t = &transform();
    // The shrink runs beside the loop below, which sets only the position; nothing waits for this
    // tween.
    tweens
        .To<glm::vec3>(
            this, [t] { return t->localScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, glm::vec3(0.0f),
            kFlightSeconds)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true);
    const engine::Time& time = world().time();
    const double start = time.unscaledTime;
    // Each frame interpolates from this fixed point, not from the current position, so a moving
    // target does not build up error.
    const glm::vec3 from = t->position();
    // On real time: the slow motion of a dunk that follows the pickup does not hold the key back.
    for (float elapsed = 0.0f; elapsed < kFlightSeconds; elapsed = static_cast<float>(time.unscaledTime - start)) {
        // Fetched anew after each suspension; if the camera has gone, the break still leads to
        // EndFlight.
        const engine::Camera* camera = engine::Camera::main(world());
        if (!camera) break;
        // The slot is followed where it is drawn in this frame (screen pixels under the canvas).
        if (const engine::Image* slot = HudKeyImage(currentID)) {
            const glm::vec3 screen = slot->transform().position();
            const glm::vec3 to = camera->ScreenToWorldPoint(glm::vec3(screen.x, screen.y, kFlightDepth));
            t->SetPosition(from + (to - from) * glm::clamp(elapsed * 2.0f, 0.0f, 1.0f));
        }
        co_await engine::NextFrame();
    }
    EndFlight();
}

void Key::EndFlight() {
    if (SC_UIManager* ui = SC_UIManager::Instance)
        if (SC_HudHighScreen* hud = ui->sc_hudHighScreen.Get()) hud->GetKey(currentID);
    world().Destroy(gameObject());
}
