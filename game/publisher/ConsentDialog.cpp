/*
 * Matches the screen to the consent flag held by PublisherServices on each update and passes the
 * player's tap back to it. The flag decides and ShowScreen only follows; without an SDKs::Manager
 * nothing is pending and an answer goes nowhere.
 */
#include "game/publisher/ConsentDialog.h"

#include "game/services/SdkManager.h"

void ConsentDialog::VisitFields(ConsentDialog& s, engine::FieldVisitor& f) { SC_UI_Screen::VisitFields(s, f); }

bool ConsentDialog::Pending() {
    const publisher::PublisherServices* services = Services();
    return services && services->consentDialogOpen();
}

publisher::PublisherServices* ConsentDialog::Services() {
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    return sdk ? &sdk->services() : nullptr;
}

void ConsentDialog::Awake() {
    SC_UI_Screen::Awake();
    Instance = this;
}

void ConsentDialog::OnDestroy() {
    // A dialog destroyed after a newer one has awoken must leave the newer one's pointer alone.
    if (Instance == this) Instance = nullptr;
}

void ConsentDialog::Update() {
    const bool open = Pending();
    if (open != isShown()) ShowScreen(open);
}

void ConsentDialog::OnClickAccept() { Answer(true); }

void ConsentDialog::OnClickDecline() { Answer(false); }

void ConsentDialog::Answer(bool hasBeenAccepted) {
    if (publisher::PublisherServices* services = Services()) services->AnswerConsent(hasBeenAccepted);
    // Closed in the same frame as the tap: a level start under it must not see it open any more.
    if (isShown()) ShowScreen(false);
}
