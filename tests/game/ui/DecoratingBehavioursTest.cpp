// The small behaviours that decorate the screens: the idle pulse (a ping-pong of the game clock
// over each 2 s through its curve), the bounce on a press (from 1.2 back to 1, restarted rather than
// stacked by a fast second press), the constant spin about the object's own axes on game time, and
// the frame-time readout on real time.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Text.h"
#include "game/ui/BouncyOnClickButton.h"
#include "game/ui/RotateElement.h"
#include "game/ui/SC_UiIdleAnimation.h"
#include "game/ui/UpdateFPSText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Decorations : ::testing::Test {
    engine::World world;
    // Advances real time by n sixtieths of a second. Game time follows by the world's time scale,
    // so a scale of 0 still runs the frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
};

TEST_F(Decorations, TheIdlePulseSwingsThroughItsCurveAndBackOverEachTwoSecondsOfGameTime) {
    engine::GameObject& label = world.CreateGameObject("Label");
    SC_UiIdleAnimation& pulse = world.CreateGameObject("Pulse").AddComponent<SC_UiIdleAnimation>();
    pulse.textToBlink = engine::MakeHandle(label.AddComponent<engine::Text>());
    // A straight line from 0.9 to 1.1, so the scale reads the point of the swing.
    pulse.curve = engine::AnimationCurve::Linear(0.0f, 0.9f, 1.0f, 1.1f);
    // Time folds back after each second: 1.5 s reads the curve at 0.5, giving 1.0, and 2.25 s
    // reads it at 0.25, giving 0.9 + 0.2 x 0.25 = 0.95. The entry at 7201 s, 3600 full swings plus
    // one second, checks that the fold still holds after two hours.
    const struct {
        double time;
        float scale;
    } cases[] = {{0.0, 0.9f}, {0.5, 1.0f}, {1.0, 1.1f}, {1.5, 1.0f}, {2.0, 0.9f}, {2.25, 0.95f}, {7201.0, 1.1f}};
    for (const auto& c : cases) EXPECT_NEAR(pulse.ScaleAt(c.time), c.scale, 1e-4f) << "at " << c.time << " s";

    // Half a second in, the scale is near 1.0 and still changing, so a pulse that ignored the time
    // scale would drift away from it below.
    Frames(30);
    const float moving = label.transform().localScale().x;
    EXPECT_NEAR(moving, pulse.ScaleAt(world.time().time), 1e-5f);
    EXPECT_EQ(label.transform().localScale(), glm::vec3(moving)) << "uniform";
    world.time().timeScale = 0.0f;
    Frames(30);
    EXPECT_NEAR(label.transform().localScale().x, moving, 1e-3f) << "a frozen game freezes the pulse";
}

TEST_F(Decorations, ABounceSpringsFromAFifthMoreBackToSizeAndASecondPressRestartsIt) {
    engine::GameObject& button = world.CreateGameObject("Button");
    BouncyOnClickButton& bouncy = button.AddComponent<BouncyOnClickButton>();
    // The press must set 1.2 outright. Scaling the current size would give 0.5 x 1.2 = 0.6 and
    // leave the button small.
    button.transform().SetLocalScale(glm::vec3(0.5f));  // caught half-way through a pop
    bouncy.OnClick_BouncyTransform();
    EXPECT_NEAR(button.transform().localScale().x, 1.2f, 1e-5f);
    float lowest = 2.0f;
    // Twelve frames are 0.2 s, long enough to catch the dip below 1.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        lowest = std::fmin(lowest, button.transform().localScale().x);
    }
    EXPECT_LT(lowest, 1.0f) << "an elastic spring overshoots below its size";
    bouncy.OnClick_BouncyTransform();
    EXPECT_NEAR(button.transform().localScale().x, 1.2f, 1e-5f) << "restarted from the top";
    // The cast drops any fraction of a frame, so two more are added to be sure the bounce has
    // ended. The scale must then be exactly 1, not merely close.
    Frames(int(BouncyOnClickButton::kBounceSeconds / kFrame) + 2);
    EXPECT_EQ(button.transform().localScale(), glm::vec3(1.0f)) << "two bounces would still be pulling";
}

TEST_F(Decorations, ASpinTurnsAboutTheObjectsOwnAxesByItsSpeedInGameTime) {
    // The expected angle is speed x time scale x one second, for example 45 x 0.5 = 22.5 degrees.
    const struct {
        float speed;
        glm::vec3 axis;
        float timeScale;
        float degrees;  // after one real second
    } cases[] = {
        {10.0f, {0, 0, 1}, 1.0f, 10.0f},  // the defaults
        {-90.0f, {0, 0, 1}, 1.0f, -90.0f},
        {45.0f, {0, 0, 1}, 0.5f, 22.5f},
        {45.0f, {0, 0, 1}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " deg/s at time scale " << c.timeScale);
        engine::GameObject& parent = world.CreateGameObject("Tilted");
        // The tilt would show up in the result if the spin turned about a world axis instead of
        // the icon's own.
        parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
        engine::GameObject& icon = world.CreateGameObject("Icon", &parent.transform());
        RotateElement& spin = icon.AddComponent<RotateElement>();
        spin.rotationSpeed = c.speed;
        spin.rotationDirection = c.axis;
        // Set in every pass, because all cases share one world and the scale would otherwise carry
        // over.
        world.time().timeScale = c.timeScale;
        Frames(60);
        const glm::quat expected = glm::angleAxis(glm::radians(c.degrees), c.axis);
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so 1e-4 allows an error of
        // about 1.6 degrees.
        EXPECT_NEAR(std::fabs(glm::dot(icon.transform().localRotation(), expected)), 1.0f, 1e-4f)
            << "about its own depth axis, whatever its parent's tilt";
        world.Destroy(parent);
        Frames(1);
    }
    EXPECT_EQ(RotateElement().rotationSpeed, 10.0f);
    EXPECT_EQ(RotateElement().rotationDirection, glm::vec3(0, 0, 1));
}

TEST_F(Decorations, TheFrameTimeReadoutShowsTheLastRealFrameInSeconds) {
    // Four decimals, rounded: 0.016667 becomes 0.0167, and trailing zeros are kept.
    EXPECT_EQ(UpdateFPSText::Format(1.0f / 60.0f), "0.0167");
    EXPECT_EQ(UpdateFPSText::Format(0.25f), "0.2500");
    engine::Text& label = world.CreateGameObject("FrameTime").AddComponent<engine::Text>();
    UpdateFPSText& readout = world.CreateGameObject("Readout").AddComponent<UpdateFPSText>();
    readout.text = engine::MakeHandle(label);
    world.time().timeScale = 0.0f;  // the revive offer's frozen game
    world.Tick(0.05f);
    world.Tick(0.05f);
    // Game time stands still here, so a readout fed by it could not show the 0.05 s that each tick
    // really took.
    EXPECT_EQ(label.text, "0.0500");
}

}  // namespace
