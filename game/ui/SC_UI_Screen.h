#pragma once
// The base of every screen: a component on the screen's root object whose visible content all
// lies under the root's direct child named "Parent". Showing or hiding the screen switches that
// child, never the root, so the timed sequences the screen runs on its root go on while it is
// hidden. The screen manager finds a screen by `s_screen_name`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"

class SC_UI_Screen : public engine::Component {
public:
    std::string s_screen_name;  // scene data: the name the manager shows and hides it by

    static void VisitFields(SC_UI_Screen& s, engine::FieldVisitor& f);

    // Switches the screen's content on or off. Overrides perform this first, then their own.
    virtual void ShowScreen(bool _b);

    // Whether the content is switched on (false before the screen has found it).
    bool isShown() const;

    // Finds "Parent"; a screen without one is a fault of the scene file, named with the screen.
    void Awake() override;

protected:
    engine::Handle<engine::GameObject> go_parent;
};
