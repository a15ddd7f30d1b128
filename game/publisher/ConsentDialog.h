#pragma once
// The publisher's consent dialog, drawn by the game (there is no publisher SDK on the desktop). It
// shows while the publisher services hold it open: at boot while no answer is recorded, and again
// when the settings' privacy entry asks. It lies on a canvas above the screens and its backdrop
// takes every touch, so the start screen under it cannot start a level before the answer; the
// rest of the game (the level built, the boot's events) goes on behind it.
//
// Accept or decline closes it and reports the answer to the services, which record it in the save
// (SDKs::Manager::OnGDPRResult) and write the save. Reached through Instance, never by a screen
// name: the screen manager's ClearScreens must not close a question the player has not answered.
#include "engine/data/FieldVisitor.h"
#include "game/publisher/PublisherServices.h"
#include "game/ui/SC_UI_Screen.h"

class ConsentDialog : public SC_UI_Screen {
public:
    static inline ConsentDialog* Instance = nullptr;

    static void VisitFields(ConsentDialog& s, engine::FieldVisitor& f);

    // Whether the services wait for the player's answer: from the boot's request on, before
    // this dialog has drawn itself.
    static bool Pending();

    void OnClickAccept();
    void OnClickDecline();

    void Awake() override;
    // Follows the services' state: opens when they open the dialog, closes with the answer.
    void Update() override;
    void OnDestroy() override;

private:
    static publisher::PublisherServices* Services();
    void Answer(bool hasBeenAccepted);
};
