#pragma once
// The base of every screen: a component on the screen's root object whose visible content all
// lies under the root's direct child named "Parent". Showing or hiding the screen switches that
// child, never the root, so the timed sequences the screen runs on its root go on while it is
// hidden. The screen manager finds a screen by `s_screen_name`.
//
// A screen may name bob buttons: each time its visibility is set, shown or hidden, they shrink to
// nothing and pop back in one after another.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"

class SC_UI_Screen : public engine::Component {
public:
    std::string s_screen_name;  // scene data: the name the manager shows and hides it by
    // Scene data, may be empty: the buttons that pop in, in this order.
    std::vector<engine::Handle<engine::GameObject>> li_bob_buttons;

    // Real seconds of each bob button's pop.
    static constexpr float kBobPopSeconds = 0.3f;

    static void VisitFields(SC_UI_Screen& s, engine::FieldVisitor& f);

    // Switches the screen's content on or off and restarts the bob sequence when there are bob
    // buttons (the one under way stops, so two never pull at one button). Overrides perform this
    // first, then their own.
    virtual void ShowScreen(bool _b);
    // The bob sequence: every bob button at scale 0, then each popped by the screen manager in
    // turn (set straight to full size without a manager).
    virtual engine::Co bobcoroutine();

    // Whether the content is switched on (false before the screen has found it).
    bool isShown() const;

    // Finds "Parent"; a screen without one is a fault of the scene file, named with the screen.
    void Awake() override;

protected:
    engine::Handle<engine::GameObject> go_parent;

private:
    engine::Coroutine bob;  // the bob sequence under way
};
