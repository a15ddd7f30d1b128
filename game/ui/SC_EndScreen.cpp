#include "game/ui/SC_EndScreen.h"

#include "game/ui/SC_UIManager.h"

void SC_EndScreen::VisitFields(SC_EndScreen& s, engine::FieldVisitor& f) { SC_UI_Screen::VisitFields(s, f); }

void SC_EndScreen::Awake() {
    countGameOvers = 0;
    SC_UI_Screen::Awake();
}

void SC_EndScreen::Start() { Listen(SC_UIManager::OnUiEndGame, &SC_EndScreen::UIEndGame); }

void SC_EndScreen::UIEndGame(bool _b_succes) {
    // The skip offer of a lost level reads the count before this level is added to it.
    if (_b_succes) {
        countGameOvers = 0;
    } else {
        ++countGameOvers;
    }
}
