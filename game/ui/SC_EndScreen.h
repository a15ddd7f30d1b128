#pragma once
// The screen shown when a level ends, won or lost (screen name "EndScreen"). For now it keeps the
// coins collected during the level and counts the lost levels in a row at each level end; the
// outcome texts, the collect, triple and skip offers, the coin countdown and the hoop-skin gauge
// join it with the rest of the screens.
#include "engine/data/FieldVisitor.h"
#include "game/ui/SC_UI_Screen.h"

class SC_EndScreen : public SC_UI_Screen {
public:
    // Coins collected in the current level: every coin the level counts and the dunk's bonus.
    // Only the coin countdown of the collection sets it back to 0, so a skipped level's coins are
    // collected with the next level's.
    int i_CollectedCoins = 0;
    // Lost levels in a row, for the whole run (not saved): from the second on, a skip and a
    // revive are offered.
    static inline int countGameOvers = 0;

    static void VisitFields(SC_EndScreen& s, engine::FieldVisitor& f);

    // At each level end (SC_UIManager::OnUiEndGame): a lost level adds one to countGameOvers, a
    // won one sets it back to 0.
    void UIEndGame(bool _b_succes);

    // The UI scene, and with it this screen, is built once per launch: the count starts at 0.
    void Awake() override;
    void Start() override;
};
