// The bob buttons of a screen: each time its visibility is set they shrink and pop back in one
// after another on real time, a restart takes over from the sequence under way, and they always
// end at full size.
#include <gtest/gtest.h>

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A screen with three bob buttons, and a manager whose pop grows straight from 0 to 1, so a
// button's scale reads as the share of its pop gone by.
struct BobButtons : ::testing::Test {
    engine::World world;
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    engine::GameObject& root = world.CreateGameObject("Screen");
    engine::GameObject& parent = world.CreateGameObject("Parent", &root.transform());
    SC_UI_Screen* screen = nullptr;
    std::vector<engine::GameObject*> buttons;

    void SetUp() override {
        manager.animationPop = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        screen = &root.AddComponent<SC_UI_Screen>();
        for (const char* name : {"A", "B", "C"}) {
            buttons.push_back(&world.CreateGameObject(name, &parent.transform()));
            screen->li_bob_buttons.push_back(engine::MakeHandle(*buttons.back()));
        }
        world.time().timeScale = 0.0f;  // the pops run on real time
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    std::vector<float> Scales() const {
        std::vector<float> s;
        for (const engine::GameObject* b : buttons) s.push_back(b->transform().localScale().x);
        return s;
    }
};

TEST_F(BobButtons, PopInOneAfterAnotherWheneverTheVisibilityIsSet) {
    for (bool shown : {true, false}) {
        screen->ShowScreen(shown);
        EXPECT_EQ(parent.activeSelf(), shown);
        EXPECT_EQ(Scales(), (std::vector<float>{0.0f, 0.0f, 0.0f})) << "all shrink first";
        Frames(9);  // 0.15 s: half of the first pop
        EXPECT_NEAR(Scales()[0], 0.5f, 0.06f);
        EXPECT_EQ(Scales()[1], 0.0f) << "the next waits for the first";
        Frames(18);  // 0.45 s: half of the second
        EXPECT_EQ(Scales()[0], 1.0f);
        EXPECT_NEAR(Scales()[1], 0.5f, 0.12f);
        EXPECT_EQ(Scales()[2], 0.0f);
        Frames(40);
        EXPECT_EQ(Scales(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }
}

TEST_F(BobButtons, ARestartTakesOverFromTheSequenceUnderWayAndAllEndAtFullSize) {
    screen->ShowScreen(true);
    Frames(24);  // the first popped, the second under way
    screen->ShowScreen(true);
    EXPECT_EQ(Scales(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    Frames(9);
    EXPECT_NEAR(Scales()[0], 0.5f, 0.06f);
    EXPECT_EQ(Scales()[1], 0.0f) << "the stopped sequence no longer pops the second";
    Frames(60);
    EXPECT_EQ(Scales(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(BobButtons, WithoutAManagerTheyStandAtFullSize) {
    world.DestroyImmediate(manager.gameObject());
    screen->ShowScreen(true);
    EXPECT_EQ(Scales(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

}  // namespace
