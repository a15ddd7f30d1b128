// Buttons and toggles read from scene data: handlers bound by name through the component
// registry, several on one button with int and string arguments, called in order; a toggle's
// switch, mark and listeners. Also what a wrong field in a widget's data says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"

namespace {

using engine::Json;
using uitest::UiScene;

// The receiving side of a scene's bindings: a screen manager's operations.
class Screens : public engine::Component {
public:
    // One log shared by the three handlers, so a single comparison checks which ran, in what order
    // and with which argument.
    std::vector<std::string> calls;
    void ShowScreen(const std::string& name) { calls.push_back("ShowScreen " + name); }
    void SelectSkin(int id) { calls.push_back("SelectSkin " + std::to_string(id)); }
    void OnClickStartGame() { calls.push_back("OnClickStartGame"); }
};

// Names in the data are root object names.
class ByName : public engine::ReferenceResolver {
public:
    explicit ByName(engine::World& w) : world(w) {}
    // A value that is not a string, or a name the world does not find, gives null and a problem
    // text. dump() writes the value as JSON, so "nobody" is reported with its quotes. On success
    // problem is left untouched.
    engine::GameObject* Resolve(const Json& value, std::string& problem) const override {
        engine::GameObject* o = value.is_string() ? world.Find(value.get<std::string>()) : nullptr;
        if (!o) problem = "no object " + value.dump();
        return o;
    }

private:
    engine::World& world;
};

// The base class is built before the members, so world already exists when resolver binds to it
// and when screens and object are created in it. The members rely on that order.
struct DataScene : UiScene {
    engine::ComponentRegistry registry;
    ByName resolver{world};
    // The data's "target" strings must match this object name, since the resolver looks objects up
    // by it.
    Screens& screens = world.CreateGameObject("manager").AddComponent<Screens>();
    // A 200 by 200 widget anchored at the centre, which is why the tests tap at 270, 480, the
    // middle of a 540 by 960 window.
    engine::GameObject& object = Widget("button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});

    DataScene() {
        engine::RegisterUiComponents(registry);
        registry.Register<Screens>("Screens");
        registry.RegisterMethod<Screens>("ShowScreen", &Screens::ShowScreen);
        registry.RegisterMethod<Screens>("SelectSkin", &Screens::SelectSkin);
        registry.RegisterMethod<Screens>("OnClickStartGame", &Screens::OnClickStartGame);
        // The Image rows of WidgetData fetch this component rather than adding one, so it has to
        // be here before they run.
        object.AddComponent<engine::Image>();
    }

    // Reads `data` into the component as a scene load does: values, then references.
    void Read(engine::Component& c, const std::string& type, const std::string& data) {
        engine::ReadContext context;
        context.file = "ui.json";
        context.registry = &registry;
        context.resolver = &resolver;
        const Json json = engine::JsonReader::Parse(data, "ui.json");
        const auto* t = registry.Find(type);
        // ASSERT_NE returns from Read only, not from the calling test, which goes on with a
        // component that was not filled.
        ASSERT_NE(t, nullptr) << type;
        for (const auto pass : {engine::FieldReader::Pass::Values, engine::FieldReader::Pass::References}) {
            // The path given here becomes the start of an error's place, such as
            // "/components/Button", which WidgetData checks for.
            engine::FieldReader::Read(context, pass, json, "/components/" + type,
                                      [&](engine::FieldVisitor& f) { t->fields(c, f); });
        }
    }
};

TEST(Button, HandlersBoundByNameRunInOrderWithTheirArguments) {
    DataScene ui;
    auto& button = ui.object.AddComponent<engine::Button>();
    ui.Read(button, "Button", R"({"onClick": [
        {"target": "manager", "component": "Screens", "method": "ShowScreen", "arg": "ShopScreen"},
        {"target": "manager", "component": "Screens", "method": "SelectSkin", "arg": 4},
        {"target": "manager", "component": "Screens", "method": "OnClickStartGame"},
        {"target": "manager", "component": "Screens", "method": "ShowScreen", "arg": "HUDLow"}]})");
    ASSERT_EQ(button.onClick.size(), 4u);
    ui.Tap({270, 480});
    EXPECT_EQ(ui.screens.calls, (std::vector<std::string>{"ShowScreen ShopScreen", "SelectSkin 4", "OnClickStartGame",
                                                          "ShowScreen HUDLow"}));
    // Emptied so that the last check sees only calls made while the button is not interactable, by
    // a direct Click as well as by a tap.
    ui.screens.calls.clear();
    button.interactable = false;
    button.Click();
    ui.Tap({270, 480});
    EXPECT_TRUE(ui.screens.calls.empty());
}

TEST(Button, AHandlerWhoseTargetWasDestroyedIsSkipped) {
    DataScene ui;
    auto& button = ui.object.AddComponent<engine::Button>();
    engine::GameObject& other = ui.world.CreateGameObject("other");
    auto& gone = other.AddComponent<Screens>();
    (void)gone;
    // Read while "other" still exists: its name is resolved to an object now, and an unknown name
    // would end the read with an error.
    ui.Read(button, "Button", R"({"onClick": [
        {"target": "other", "component": "Screens", "method": "OnClickStartGame"},
        {"target": "manager", "component": "Screens", "method": "OnClickStartGame"}]})");
    ui.world.Destroy(other);
    ui.Frame();
    button.Click();
    EXPECT_EQ(ui.screens.calls, std::vector<std::string>{"OnClickStartGame"});
}

TEST(Button, AHandlerThatChangesTheListTakesEffectNextClick) {
    DataScene ui;
    auto& button = ui.object.AddComponent<engine::Button>();
    int runs = 0;
    // The handler empties the very list that Click is running. The second handler must still run
    // in this click, giving 2, and the next click finds no handlers, so the count stays at 2.
    UiScene::OnCall(button.onClick, ui.object, [&] {
        ++runs;
        button.onClick.clear();
    });
    UiScene::OnCall(button.onClick, ui.object, [&] { ++runs; });
    button.Click();
    EXPECT_EQ(runs, 2);
    button.Click();
    EXPECT_EQ(runs, 2);
}

// One row of the table: the component type to read, the faulty data for it, and text its error
// must contain.
struct BadField {
    const char* type;
    const char* data;
    const char* message;  // a part of the one line
};

class WidgetData : public ::testing::TestWithParam<BadField> {};

TEST_P(WidgetData, AWrongFieldIsNamedWithItsPlace) {
    DataScene ui;
    const BadField& c = GetParam();
    engine::Component* target = nullptr;
    // Only the button is added here; the other two types are already on the object. A row with any
    // other type leaves target null and stops at the assertion below.
    if (std::string(c.type) == "Button") target = &ui.object.AddComponent<engine::Button>();
    if (std::string(c.type) == "Image") target = ui.object.GetComponent<engine::Image>();
    if (std::string(c.type) == "RectTransform") target = ui.object.GetComponent<engine::RectTransform>();
    ASSERT_NE(target, nullptr);
    try {
        ui.Read(*target, c.type, c.data);
        ADD_FAILURE() << "no error for " << c.data;
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the file and the place.
        EXPECT_EQ(std::string(e.what()).rfind("ui.json: /components/", 0), 0u) << e.what();
    }
}

// The rows cover a misspelt key, an unknown enum name, a string where a vector belongs, an unknown
// method, a missing int argument and a target that does not resolve.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetData,
    ::testing::Values(
        BadField{"Image", R"({"fillAmont": 0.5})", "fillAmont"},
        BadField{"Image", R"({"fillMethod": "Diagonal"})", "fillMethod"},
        BadField{"RectTransform", R"({"pivot": "centre"})", "pivot"},
        BadField{"Button", R"({"onClick": [{"target": "manager", "component": "Screens", "method": "Fly"}]})", "Fly"},
        BadField{"Button", R"({"onClick": [{"target": "manager", "component": "Screens", "method": "SelectSkin"}]})",
                 "int"},
        BadField{"Button", R"({"onClick": [{"target": "nobody", "component": "Screens",
                                             "method": "OnClickStartGame"}]})",
                 "nobody"}));

TEST(Toggle, AClickFlipsItShowsTheMarkAndTellsItsListeners) {
    DataScene ui;
    auto& toggle = ui.object.AddComponent<engine::Toggle>();
    engine::GameObject& mark = ui.Widget("mark", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &ui.object);
    auto& check = mark.AddComponent<engine::Image>();
    // The mark is stretched over the whole toggle, so it is kept out of hit testing and the tap is
    // left to the toggle's own image.
    check.raycastTarget = false;
    toggle.graphic = engine::MakeHandle(check);
    ui.Read(toggle, "Toggle", R"({"onValueChanged": [
        {"target": "manager", "component": "Screens", "method": "ShowScreen", "arg": "Parameters"}]})");
    std::vector<bool> values;
    auto connection = toggle.valueChanged.Connect([&](bool on) { values.push_back(on); });
    ui.Frame();
    // Nothing in the data sets isOn, so the toggle starts on and the first tap turns it off.
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(check.enabled());

    ui.Tap({270, 480});
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(check.enabled());
    EXPECT_EQ(values, std::vector<bool>{false});
    // The handler bound in the data receives its own fixed argument, not the new state.
    EXPECT_EQ(ui.screens.calls, std::vector<std::string>{"ShowScreen Parameters"});

    // Set from the save without echoing back; setting the same value again is no change.
    toggle.SetIsOn(true, false);
    // The mark follows the state even when the listeners are not told.
    EXPECT_TRUE(check.enabled());
    toggle.SetIsOn(true);
    EXPECT_EQ(values, std::vector<bool>{false});
    // From on, two taps go off and then on, adding false and true to the recorded values.
    ui.Tap({270, 480});
    ui.Tap({270, 480});
    EXPECT_EQ(values, (std::vector<bool>{false, false, true}));
    // One call for each of the three taps; neither SetIsOn added one.
    EXPECT_EQ(ui.screens.calls.size(), 3u);
}

}  // namespace
