/*
 * Awake finds the child whose active flag is the screen's visibility; ShowScreen sets that flag
 * and isShown reads it back, so there is no second record to keep in step. ShowScreen also
 * restarts the bob sequence and keeps its handle for the next call to stop.
 */
#include "game/ui/SC_UI_Screen.h"

#include <glm/vec3.hpp>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/SC_UIManager.h"

void SC_UI_Screen::VisitFields(SC_UI_Screen& s, engine::FieldVisitor& f) {
    f.Field("s_screen_name", s.s_screen_name);
    f.Field("li_bob_buttons", s.li_bob_buttons);
}

void SC_UI_Screen::Awake() {
    // The loop does not stop at a match, so of several children named "Parent" the last wins.
    engine::Transform* parent = nullptr;
    // A direct child only: a "Parent" deeper down belongs to a widget of the screen.
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name == "Parent") parent = child;
    go_parent = engine::MakeHandle(
        engine::Require(parent ? &parent->gameObject() : nullptr,
                        "the screen \"" + gameObject().name +
                            "\" needs a child named \"Parent\" holding its content: add it to the UI scene file"));
}

void SC_UI_Screen::ShowScreen(bool _b) {
    if (engine::GameObject* parent = go_parent.Get()) parent->SetActive(_b);
    if (li_bob_buttons.empty()) return;
    StopCoroutine(bob);
    bob = StartCoroutine(bobcoroutine());
}

engine::Co SC_UI_Screen::bobcoroutine() {
    // All shrink before the first pop, or later buttons would stand at full size while waiting
    // their turn.
    for (const engine::Handle<engine::GameObject>& button : li_bob_buttons)
        if (engine::GameObject* b = button.Get()) b->transform().SetLocalScale(glm::vec3(0.0f));
    for (const engine::Handle<engine::GameObject>& button : li_bob_buttons) {
        if (SC_UIManager* ui = SC_UIManager::Instance) {
            // Awaiting each pop keeps them in sequence: three buttons take about 3 x 0.3 = 0.9 s.
            co_await ui->ObjectPop(kBobPopSeconds, button);
        } else if (engine::GameObject* b = button.Get()) {
            b->transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

bool SC_UI_Screen::isShown() const {
    const engine::GameObject* parent = go_parent.Get();
    return parent && parent->activeSelf();
}
