#include "game/ui/SC_EndScreen.h"

void SC_EndScreen::VisitFields(SC_EndScreen& s, engine::FieldVisitor& f) { SC_UI_Screen::VisitFields(s, f); }
