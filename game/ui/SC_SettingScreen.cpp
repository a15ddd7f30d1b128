#include "game/ui/SC_SettingScreen.h"

#include "game/ui/SC_UIManager.h"

namespace {
constexpr const char* kNotationScreen = "NotationScreen";
}  // namespace

void SC_SettingScreen::VisitFields(SC_SettingScreen& s, engine::FieldVisitor& f) { SC_UI_Screen::VisitFields(s, f); }

void SC_SettingScreen::Awake() {
    instance = this;
    SC_UI_Screen::Awake();
}

void SC_SettingScreen::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SC_SettingScreen::DisplayPopupNotation(bool _b) { SC_UIManager::StaticShowScreen(_b, kNotationScreen); }
