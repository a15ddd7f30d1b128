#include "game/ui/SC_UI_Screen.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void SC_UI_Screen::VisitFields(SC_UI_Screen& s, engine::FieldVisitor& f) { f.Field("s_screen_name", s.s_screen_name); }

void SC_UI_Screen::Awake() {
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
}

bool SC_UI_Screen::isShown() const {
    const engine::GameObject* parent = go_parent.Get();
    return parent && parent->activeSelf();
}
