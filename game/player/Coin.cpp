/*
 * A pickup runs in two stages: the trigger counts the coin and starts its effects, and the end of
 * the animation destroys the object. The list and the counter are static, shared by the coins and
 * reset together in ResetListCoins, while OnDestroy keeps the list current between resets.
 */
#include "game/player/Coin.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/LevelManager.h"
#include "game/player/Pickup.h"
#include "game/services/SoundManager.h"

void Coin::VisitFields(Coin& c, engine::FieldVisitor& f) {
    f.Field("animator", c.animator);
    f.Field("collid", c.collid);
    f.Field("particle", c.particle);
}

void Coin::ResetListCoins(engine::World& world) {
    coinCollected = 0;
    // A copy: a coin destroyed at once would leave the list while it is walked.
    const std::vector<engine::Handle<Coin>> listed = listCoin;
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        if (Coin* coin = it->Get()) world.Destroy(coin->gameObject());
    }
    listCoin.clear();
    for (Coin* coin : world.FindObjectsOfType<Coin>()) listCoin.push_back(engine::MakeHandle(*coin));
}

void Coin::Awake() {
    if (!collid) collid = engine::MakeHandle(GetComponent<engine::Collider>());
    if (!animator) animator = engine::MakeHandle(GetComponent<engine::Animator>());
    AddAnimationEvent("OnAnimationEnd", [this] { OnAnimationEnd(); });
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    // Checked before anything else, so a refused contact neither counts nor plays a sound.
    if (!Pickup::TakeOnce(other, collid.Get())) return;
    SoundManager::PlaySoundEffect("Coin3D", false, 1.0f);
    ++coinCollected;
    LevelManager::AddCoins(1, false);
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Get");
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
}

void Coin::OnAnimationEnd() { world().Destroy(gameObject()); }

void Coin::OnDestroy() {
    // Handles that no longer resolve are swept out along with this coin's own.
    std::erase_if(listCoin, [this](const engine::Handle<Coin>& h) { return !h || h.Get() == this; });
}
