// Buttons with several handlers bound by name and argument, and toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::UiArgument;
using uitest::UiScene;

std::string Show(const UiArgument& a) {
    if (std::holds_alternative<int>(a)) return std::to_string(std::get<int>(a));
    if (std::holds_alternative<std::string>(a)) return "\"" + std::get<std::string>(a) + "\"";
    if (std::holds_alternative<bool>(a)) return std::get<bool>(a) ? "true" : "false";
    return "-";
}

// The receiving side of a scene's bindings: a screen manager's operations.
class Screens : public engine::Component {
public:
    std::vector<std::string> calls;
};

struct ButtonScene : UiScene {
    Screens& screens = world.CreateGameObject("manager").AddComponent<Screens>();
    engine::GameObject& object = Widget("button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});

    ButtonScene() { object.AddComponent<engine::Image>(); }

    // Binds `operation` of the manager the way scene data names it.
    template <class W>
    void Bind(W& widget, const std::string& operation, UiArgument argument) {
        widget.AddHandler(&screens, operation, std::move(argument), [this, operation](const UiArgument& a) {
            screens.calls.push_back(operation + "(" + Show(a) + ")");
        });
    }
};

TEST(Button, ATapRunsEveryHandlerInOrderWithItsArgument) {
    ButtonScene ui;
    auto& button = ui.object.AddComponent<engine::Button>();
    ui.Bind(button, "ShowScreen", std::string("ShopScreen"));
    ui.Bind(button, "HideScreen", std::string("StartScreen"));
    ui.Bind(button, "SelectSkin", 4);
    ui.Bind(button, "OnClickStartGame", {});
    ASSERT_EQ(button.onClick.size(), 4u);
    EXPECT_EQ(button.onClick[0].target, &ui.screens);
    ui.Tap({270, 480});
    EXPECT_EQ(ui.screens.calls, (std::vector<std::string>{"ShowScreen(\"ShopScreen\")", "HideScreen(\"StartScreen\")",
                                                           "SelectSkin(4)", "OnClickStartGame(-)"}));
    ui.screens.calls.clear();
    button.interactable = false;
    button.Click();
    ui.Tap({270, 480});
    EXPECT_TRUE(ui.screens.calls.empty());
}

TEST(Button, AHandlerThatChangesTheListTakesEffectNextClick) {
    ButtonScene ui;
    auto& button = ui.object.AddComponent<engine::Button>();
    int runs = 0;
    button.AddHandler(nullptr, "", {}, [&](const UiArgument&) {
        ++runs;
        button.onClick.clear();
    });
    ui.Bind(button, "Second", 1);
    button.Click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.screens.calls, std::vector<std::string>{"Second(1)"});
    button.Click();
    EXPECT_EQ(runs, 1);
}

TEST(Toggle, AClickFlipsItShowsTheMarkAndHandsTheValueOn) {
    ButtonScene ui;
    auto& toggle = ui.object.AddComponent<engine::Toggle>();
    engine::GameObject& mark = ui.Widget("mark", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &ui.object);
    auto& check = mark.AddComponent<engine::Image>();
    check.raycastTarget = false;
    toggle.graphic = &check;
    ui.Bind(toggle, "EnableSound", {});
    ui.Bind(toggle, "Log", std::string("sound"));
    ui.Frame();
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(check.enabled());

    ui.Tap({270, 480});
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(check.enabled());
    EXPECT_EQ(ui.screens.calls, (std::vector<std::string>{"EnableSound(false)", "Log(\"sound\")"}));

    // Set from the save without echoing back; setting the same value is no change.
    ui.screens.calls.clear();
    toggle.SetIsOn(true, false);
    EXPECT_TRUE(check.enabled());
    toggle.SetIsOn(true);
    EXPECT_TRUE(ui.screens.calls.empty());
    ui.Tap({270, 480});
    ui.Tap({270, 480});
    EXPECT_EQ(ui.screens.calls,
              (std::vector<std::string>{"EnableSound(false)", "Log(\"sound\")", "EnableSound(true)", "Log(\"sound\")"}));
}

}  // namespace
