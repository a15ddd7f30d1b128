#pragma once
// The settings screen (screen name "Parameters"): the sound and vibration switches, saved the
// moment they change, the store link to rate the game, and the entry to the publisher's privacy
// (consent) dialog. It also shows and hides the rating popup ("NotationScreen"), which the level
// progression opens on reaching level 4 and whose rate button opens the same store page.
//
// The store page is scene data (`storeLink` followed by `packageId`), never code: the address
// differs per store and per build.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/SC_UI_Screen.h"

class SC_SettingScreen : public SC_UI_Screen {
public:
    static inline SC_SettingScreen* instance = nullptr;

    // ---- scene data
    engine::Handle<engine::Toggle> toggleSound, toggleVibration;
    // The word beside each switch ("On" or "Off" in the player's language); may be empty.
    engine::Handle<engine::Text> txt_soundState, txt_vibrationState;
    // The store's page for the game: the market link, to which the app's package id is appended.
    std::string storeLink;
    std::string packageId;

    // How a link leaves the game: the platform's opener. Tests put a recorder here, so that no
    // browser starts.
    std::function<bool(const std::string&)> openUrl;

    static void VisitFields(SC_SettingScreen& s, engine::FieldVisitor& f);

    // The switches as the save holds them, without echoing them back into it, and the master volume
    // to match the sound switch.
    void InitSettings();
    // The two switches' handlers: the flag is saved at once; the sound's applies to the master volume
    // at once, the vibration's at the next haptic pulse (the haptics read it at each call).
    void EnableSound(bool _b);
    void EnableVibration(bool _b);
    // The rate buttons: the store page, then the rating popup goes (if it was shown).
    void OpenRateTheGame();
    // Shows (true) or hides (false) the rating popup, through the screen manager by its name.
    void DisplayPopupNotation(bool _b);
    // The privacy button: the consent question is open again, and the publisher shows its dialog.
    void OnclickShowPrivacySettings();

    // The address OpenRateTheGame opens; empty when the scene gives no package id.
    std::string StorePageUrl() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowState(const engine::Handle<engine::Text>& label, bool on);
};
