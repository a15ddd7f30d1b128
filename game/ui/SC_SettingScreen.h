#pragma once
// The settings screen (screen name "Parameters"). For now it shows and hides the rating popup
// ("NotationScreen"); the sound and vibration switches, the store link and the privacy entry
// join it with the rest of the screens.
#include "engine/data/FieldVisitor.h"
#include "game/ui/SC_UI_Screen.h"

class SC_SettingScreen : public SC_UI_Screen {
public:
    static inline SC_SettingScreen* instance = nullptr;

    static void VisitFields(SC_SettingScreen& s, engine::FieldVisitor& f);

    // Shows (true) or hides (false) the rating popup, through the screen manager by its name.
    void DisplayPopupNotation(bool _b);

    void Awake() override;
    void OnDestroy() override;
};
