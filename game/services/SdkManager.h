#pragma once
// The entry to the publisher's services: starts them at boot, records the player's consent
// answer when the services report it, and hands the other managers the services they wrap.
// The answer is written to the save at once: a choice the player made must hold at the next
// launch even when no level is played in between.
#include <memory>

#include "engine/core/Component.h"
#include "game/publisher/PublisherServices.h"

namespace SDKs {

class Manager : public engine::Component {
public:
    explicit Manager(std::unique_ptr<publisher::PublisherServices> services);

    static Manager* Instance() { return _instance; }

    // Once, when the game scene is loaded: until the player has answered, the consent
    // interstitial is shown.
    static void Initialize();
    // The services' consent answer. Stored in the save; written by the game's next save.
    static void OnGDPRResult(bool hasBeenAccepted);

    publisher::PublisherServices& services() { return *publisherServices; }

    void Awake() override;
    // Rewarded videos play in real time, so one goes on while the game's time is frozen.
    void Update() override;
    void OnDestroy() override;

private:
    static inline Manager* _instance = nullptr;
    std::unique_ptr<publisher::PublisherServices> publisherServices;
};

}  // namespace SDKs
