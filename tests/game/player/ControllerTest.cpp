// The touch controller in a real world, fed injected touches frame by frame: the four events and
// their order, the leash, the swipe vector, the forced start at a level start, the modes, and a
// touch the platform cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/player/Controller.h"
#include "game/ui/SC_UIManager.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kTolerance = 1e-5f;

struct Heard {
    std::string event;
    glm::vec3 value;
};

// A screen of 1000 x 2000 pixels, so that a mix-up of width and height shows in every position.
class ControllerTest : public ::testing::Test {
protected:
    uitest::UiScene ui{{1000, 2000}};
    Controller& controller = ui.world.CreateGameObject("Controller").AddComponent<Controller>();
    std::vector<Heard> heard;
    int owner = 0;

    void SetUp() override {
        Controller::onTouchEnter.Subscribe([this](glm::vec3 v) { heard.push_back({"enter", v}); }, &owner);
        Controller::onTouchDrag.Subscribe([this](glm::vec3 v) { heard.push_back({"drag", v}); }, &owner);
        Controller::onTouchRelease.Subscribe([this](glm::vec3 v) { heard.push_back({"release", v}); }, &owner);
        Controller::OnStartPosChanged.Subscribe([this](glm::vec3 v) { heard.push_back({"anchor", v}); }, &owner);
        ui.Frame();
    }
    void TearDown() override {
        Controller::onTouchEnter.UnsubscribeOwner(&owner);
        Controller::onTouchDrag.UnsubscribeOwner(&owner);
        Controller::onTouchRelease.UnsubscribeOwner(&owner);
        Controller::OnStartPosChanged.UnsubscribeOwner(&owner);
    }

    // Normalised screen position to pixels.
    static glm::vec2 At(float x, float y) { return {x * 1000.0f, y * 2000.0f}; }
    void Frame(float seconds = 1.0f / 60.0f) { ui.world.Tick(seconds); }

    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const Heard& h : heard) names.push_back(h.event);
        return names;
    }
    const Heard& Last(const std::string& event) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            if (it->event == event) return *it;
        }
        static const Heard none{"none", glm::vec3(-1.0f)};
        ADD_FAILURE() << "no " << event << " heard";
        return none;
    }

    test_support::LogCapture quiet;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_EQ(actual.z, 0.0f) << what;
}

TEST_F(ControllerTest, ATapAndADragRaiseTheirEventsInOrderWithNormalisedPositions) {
    controller.maxDistanceBtwStartAndDrag = 0.5f;

    ui.input.Press(4, At(0.5f, 0.25f));
    Frame();
    Frame();
    ui.input.Release(4, At(0.5f, 0.25f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "release"}));
    ExpectNear(heard[0].value, {0.5f, 0.25f, 0}, "the anchor in screen fractions");
    ExpectNear(heard[1].value, {0, 0, 0}, "a tap swipes nothing");
    EXPECT_FALSE(controller.isTracking());

    heard.clear();
    const double pressedAt = ui.world.time().timeSinceLevelLoad() + 1.0 / 60.0;
    ui.input.Press(4, At(0.2f, 0.2f));
    Frame();
    EXPECT_NEAR(Controller::startMouseTime, pressedAt, 1e-4);
    ui.input.Move(4, At(0.25f, 0.3f));
    Frame();
    ui.input.Move(4, At(0.3f, 0.4f));
    Frame();
    Frame();  // held still: nothing
    ui.input.Release(4, At(0.3f, 0.4f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "drag", "drag", "release"}));
    ExpectNear(heard[1].value, {0.25f, 0.3f, 0}, "the first move");
    ExpectNear(heard[2].value, {0.3f, 0.4f, 0}, "the second move");
    ExpectNear(heard[3].value, {0.1f, 0.2f, 0}, "two moves reach back to the start");
}

// A leash of 0.2 and moves from an anchor at (0.5, 0.5).
struct LeashCase {
    const char* name;
    std::vector<glm::vec2> moves;
    glm::vec2 anchor;  // after the last move
    int reAnchors;
    float distance;  // distanceBtwStartAndDrag after the last move
};

TEST_F(ControllerTest, TheAnchorFollowsTheFingerOnTheLeash) {
    const std::vector<LeashCase> cases = {
        {"inside the leash", {{0.6f, 0.5f}}, {0.5f, 0.5f}, 0, -0.1f},
        {"exactly on the leash", {{0.7f, 0.5f}}, {0.5f, 0.5f}, 0, 0.0f},
        {"0.3 right pulls it 0.1", {{0.8f, 0.5f}}, {0.6f, 0.5f}, 1, 0.1f},
        // 0.5 away along (0.6, 0.8): pulled 0.3 along that line
        {"diagonal, along the line", {{0.8f, 0.9f}}, {0.68f, 0.74f}, 1, 0.3f},
        {"back inside after a pull", {{0.8f, 0.5f}, {0.55f, 0.5f}}, {0.6f, 0.5f}, 1, -0.15f},
        // From (0.6, 0.5) to (0.8, 0.2), 0.36056 away: the anchor ends 0.2 short of the finger on that line.
        {"pulled twice",
         {{0.8f, 0.5f}, {0.8f, 0.2f}},
         {0.8f - 0.2f * 0.2f / 0.36056f, 0.2f + 0.2f * 0.3f / 0.36056f},
         2,
         0.16056f},
    };
    controller.maxDistanceBtwStartAndDrag = 0.2f;
    int finger = 0;
    for (const LeashCase& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        ui.input.Press(finger, At(0.5f, 0.5f));
        Frame();
        for (glm::vec2 m : c.moves) {
            ui.input.Move(finger, At(m.x, m.y));
            Frame();
        }
        int pulls = 0;
        for (const Heard& h : heard) pulls += h.event == "anchor";
        EXPECT_EQ(pulls, c.reAnchors);
        EXPECT_NEAR(controller.startMousePos.x, c.anchor.x, 1e-4f);
        EXPECT_NEAR(controller.startMousePos.y, c.anchor.y, 1e-4f);
        EXPECT_NEAR(controller.distanceBtwStartAndDrag, c.distance, 1e-4f);
        if (c.reAnchors > 0) {
            // The pull is told before the move that caused it, carrying the new anchor.
            const auto last = heard.end() - 1;
            ASSERT_EQ(last->event, "drag");
            const glm::vec2 finalMove = c.moves.back();
            ExpectNear(last->value, {finalMove, 0}, "the move");
            const Heard& pull = Last("anchor");
            EXPECT_NEAR(pull.value.x, c.anchor.x, 1e-4f);
            EXPECT_NEAR(pull.value.y, c.anchor.y, 1e-4f);
        }
        for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
            if (heard[i].event == "anchor") {
                EXPECT_EQ(heard[i + 1].event, "drag") << "at " << i;
            }
        }
        ui.input.Release(finger, At(0.5f, 0.5f));
        Frame();
        ++finger;
    }
}

TEST(ControllerSwipe, TheWindowSpansAQuarterSecondOfSamplesAHalfGoingToTheEvenNeighbour) {
    struct Case {
        float frameTime;
        int samples;
    };
    for (const Case c :
         {Case{1.0f / 60.0f, 15}, Case{1.0f / 30.0f, 8}, Case{1.0f / 240.0f, 59}, Case{1.0f / 20.0f, 5}, Case{0.1f, 2},
          Case{0.25f / 14.5f, 14}, Case{0.25f / 13.5f, 14}, Case{1.0f, 0}, Case{0.0f, 59}, Case{-1.0f, 59}}) {
        EXPECT_EQ(Controller::SwipeSamples(c.frameTime), c.samples) << "frame time " << c.frameTime;
    }
}

// Moves of 0.01 right per frame from (0.1, 0.5); the release vector is the last sample minus the
// sample k moves back, or minus the start when fewer moves were made.
struct SwipeCase {
    const char* name;
    bool releaseOnPressFrame;
    int stillFrames;
    int moves;
    float frameTime;
    float timeScale;
    float expectedX;
};

TEST_F(ControllerTest, TheReleaseCarriesTheSwipeVector) {
    const std::vector<SwipeCase> cases = {
        {"a release in the press's own frame", true, 0, 0, 1.0f / 60.0f, 1.0f, 0.0f},
        {"a finger that never moved", false, 10, 0, 1.0f / 60.0f, 1.0f, 0.0f},
        {"5 moves, fewer than the window: back to the start", false, 0, 5, 1.0f / 60.0f, 1.0f, 0.05f},
        {"exactly 15 moves at 60 fps", false, 0, 15, 1.0f / 60.0f, 1.0f, 0.15f},
        {"20 moves at 60 fps: the last 15", false, 0, 20, 1.0f / 60.0f, 1.0f, 0.15f},
        {"still frames do not count as samples", false, 30, 5, 1.0f / 60.0f, 1.0f, 0.05f},
        {"12 moves at 30 fps: the last 8", false, 0, 12, 1.0f / 30.0f, 1.0f, 0.08f},
        {"70 moves in slow motion 0.25: the last 59", false, 0, 70, 1.0f / 60.0f, 0.25f, 0.59f},
        {"70 moves with the clock stopped: the last 59", false, 0, 70, 1.0f / 60.0f, 0.0f, 0.59f},
    };
    controller.maxDistanceBtwStartAndDrag = 10.0f;
    int finger = 0;
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        ui.world.time().timeScale = c.timeScale;
        ui.input.Press(finger, At(0.1f, 0.5f));
        if (c.releaseOnPressFrame) ui.input.Release(finger, At(0.1f, 0.5f));
        Frame(c.frameTime);
        for (int i = 0; i < c.stillFrames; ++i) Frame(c.frameTime);
        for (int i = 1; i <= c.moves; ++i) {
            ui.input.Move(finger, At(0.1f + 0.01f * static_cast<float>(i), 0.5f));
            Frame(c.frameTime);
        }
        if (!c.releaseOnPressFrame) ui.input.Release(finger, At(0.9f, 0.9f));
        Frame(c.frameTime);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front().event, "enter");
        EXPECT_EQ(heard.back().event, "release");
        ExpectNear(heard.back().value, {c.expectedX, 0, 0}, "the swipe (the release position is not a sample)");
        EXPECT_FALSE(controller.isTracking());
        ++finger;
    }
    ui.world.time().timeScale = 1.0f;
}

TEST_F(ControllerTest, TheSetCameraNormalisesByItsPixelSize) {
    engine::Camera& camera = ui.world.CreateGameObject("Camera").AddComponent<engine::Camera>();
    controller.mainCamera = engine::MakeHandle(camera);
    ui.renderer.SetDrawableSize({800, 400});  // a window resized to landscape
    ui.input.Press(0, {200, 300});
    Frame();
    ASSERT_EQ(Events(), (std::vector<std::string>{"enter"}));
    ExpectNear(heard[0].value, {0.25f, 0.75f, 0}, "fractions of the camera's pixels");
}

TEST_F(ControllerTest, ASecondFingerIsIgnoredUntilItBeginsAnewAndOneBeginningAsTheFirstEndsIsTaken) {
    ui.input.Press(0, At(0.2f, 0.2f));
    Frame();
    ui.input.Press(1, At(0.7f, 0.7f));
    Frame();
    ui.input.Move(1, At(0.8f, 0.8f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter"}));
    ui.input.Release(0, At(0.2f, 0.2f));
    Frame();
    ui.input.Move(1, At(0.6f, 0.6f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "release"})) << "the held second finger is not taken over";
    EXPECT_FALSE(controller.isTracking());
    ui.input.Release(1, At(0.6f, 0.6f));
    Frame();

    // The tracked finger ends and another begins in the same frame: the new one is taken at once.
    heard.clear();
    ui.input.Press(2, At(0.3f, 0.3f));
    Frame();
    ui.input.Release(2, At(0.3f, 0.3f));
    ui.input.Press(3, At(0.6f, 0.4f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "release", "enter"}));
    ExpectNear(heard.back().value, {0.6f, 0.4f, 0}, "the new finger's anchor");
    EXPECT_EQ(controller.fingerID, 3);
}

TEST_F(ControllerTest, ATouchAWidgetTookStillCountsAndSaysSo) {
    // A 200 x 200 unit button at the canvas centre.
    engine::GameObject& button = ui.Widget("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
    button.AddComponent<engine::Image>();
    button.AddComponent<engine::Button>();
    Frame();

    ui.input.Press(0, At(0.5f, 0.5f));
    Frame();
    ui.input.Move(0, At(0.9f, 0.5f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "anchor", "drag"}));
    EXPECT_TRUE(controller.isTouchTaken());
    ui.input.Release(0, At(0.9f, 0.5f));
    Frame();

    ui.input.Press(1, At(0.05f, 0.05f));
    Frame();
    EXPECT_EQ(controller.fingerID, 1);
    EXPECT_FALSE(controller.isTouchTaken());
}

// The spine of a level start: the screen manager's event through GameManager.
class ControllerLevelStartTest : public ControllerTest {
protected:
    void SetUp() override {
        ui.world.CreateGameObject("UI").AddComponent<SC_UIManager>();
        ui.world.CreateGameObject("GameManager").AddComponent<GameManager>();
        ControllerTest::SetUp();  // its frame starts GameManager
    }
};

TEST_F(ControllerLevelStartTest, ALevelStartTakesAFingerAlreadyDownAsANewTouch) {
    controller.maxDistanceBtwStartAndDrag = 10.0f;
    // The finger taps the start screen and stays down while the level starts.
    ui.input.Press(5, At(0.4f, 0.3f));
    Frame();
    ui.input.Move(5, At(0.45f, 0.35f));
    Frame();
    heard.clear();
    SC_UIManager::OnUiStartGame.Raise();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter"})) << "at once, inside the level start";
    ExpectNear(heard[0].value, {0.45f, 0.35f, 0}, "the anchor is where the finger rests now");
    EXPECT_EQ(controller.fingerID, 5);
    for (glm::vec2 sample : controller.currentMousePos) {
        EXPECT_NEAR(sample.x, 0.45f, kTolerance);
        EXPECT_NEAR(sample.y, 0.35f, kTolerance);
    }
    ui.input.Move(5, At(0.5f, 0.35f));
    Frame();
    ui.input.Release(5, At(0.5f, 0.35f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "drag", "release"}));
    ExpectNear(heard.back().value, {0.05f, 0, 0}, "the swipe starts at the forced anchor");

    // No finger down, or only one that is lifting: a level start starts no touch.
    heard.clear();
    SC_UIManager::OnUiStartGame.Raise();
    ui.input.Press(6, At(0.1f, 0.1f));
    ui.input.Release(6, At(0.1f, 0.1f));
    Frame();
    Frame();  // its Ended frame
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "release"}));
    heard.clear();
    ui.input.Press(7, At(0.1f, 0.1f));
    Frame();
    ui.input.Release(7, At(0.1f, 0.1f));
    Frame();
    heard.clear();
    GameManager::OnGameReset.Raise();
    SC_UIManager::OnUiStartGame.Raise();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(controller.isTracking());
}

TEST_F(ControllerLevelStartTest, StopSilencesTouchesAndAStartOrResetResumesWithAClearedHistory) {
    controller.maxDistanceBtwStartAndDrag = 10.0f;
    ui.input.Press(0, At(0.2f, 0.2f));
    Frame();
    ui.input.Move(0, At(0.3f, 0.2f));
    Frame();
    GameManager::OnGameStop.Raise();
    EXPECT_EQ(controller.doAction, nullptr);
    heard.clear();
    ui.input.Move(0, At(0.4f, 0.2f));
    Frame();
    EXPECT_TRUE(heard.empty()) << "void mode processes nothing";

    // A reset brings the processing back: the anchor and history are cleared, the finger stays
    // tracked and its moves go on without a new start.
    GameManager::OnGameReset.Raise();
    EXPECT_EQ(controller.startMousePos, glm::vec2(0.0f));
    for (glm::vec2 sample : controller.currentMousePos) EXPECT_EQ(sample, glm::vec2(0.0f));
    EXPECT_EQ(controller.fingerID, 0);
    ui.input.Move(0, At(0.5f, 0.2f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"drag"}));

    controller.SetModeVoid();
    ui.input.Release(0, At(0.5f, 0.2f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"drag"})) << "a lift while void is not heard";
    Frame();
    GameManager::OnGameStart.Raise();
    // The finger that lifted unseen is forgotten: the next press of the same id starts a touch.
    heard.clear();
    ui.input.Press(0, At(0.6f, 0.6f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter"}));
    ExpectNear(heard[0].value, {0.6f, 0.6f, 0}, "the new anchor");
}

TEST_F(ControllerTest, ACancelledTouchEndsWithoutASwipeAndIsNoLongerTracked) {
    controller.maxDistanceBtwStartAndDrag = 10.0f;
    ui.input.Press(0, At(0.1f, 0.5f));
    Frame();
    for (int i = 1; i <= 10; ++i) {
        ui.input.Move(0, At(0.1f + 0.05f * static_cast<float>(i), 0.5f));
        Frame();
    }
    heard.clear();
    ui.input.Cancel(0);
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"release"}));
    if (!heard.empty()) ExpectNear(heard[0].value, {0, 0, 0}, "a cancel is never a swipe");
    EXPECT_FALSE(controller.isTracking());

    // Another finger is taken at once rather than ignored behind the vanished one.
    heard.clear();
    ui.input.Press(1, At(0.3f, 0.3f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter"}));
    EXPECT_EQ(controller.fingerID, 1);

    // Its release is lost and it presses again: the old touch ends without a swipe, a new one starts.
    ui.input.Move(1, At(0.6f, 0.3f));
    Frame();
    heard.clear();
    ui.input.Press(1, At(0.2f, 0.7f));
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"release", "enter"}));
    if (heard.size() == 2) {
        ExpectNear(heard[0].value, {0, 0, 0}, "the lost touch swipes nothing");
        ExpectNear(heard[1].value, {0.2f, 0.7f, 0}, "the new anchor");
    }
}

TEST(ControllerFrame, ASteadyDragAllocatesNothing) {
    engine::World world;
    engine::Input& input = world.AddSystem<engine::Input>();
    // A main camera in the world must not cost a search per move.
    engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<engine::Camera>();
    Controller& controller = world.CreateGameObject("Controller").AddComponent<Controller>();
    int owner = 0;
    float sum = 0.0f;
    Controller::onTouchDrag.Subscribe([&](glm::vec3 v) { sum += v.x; }, &owner);
    input.Press(0, {10, 10});
    world.Tick(1.0f / 60.0f);
    for (int i = 0; i < 5; ++i) {  // warm the buffers
        input.Move(0, {20.0f + static_cast<float>(i), 10});
        world.Tick(1.0f / 60.0f);
    }
    // The frame itself is the engine's to keep lean (Input re-buffers what it is fed); what is
    // held to zero here is the controller's own processing of a moving finger.
    long allocations = 0;
    for (int i = 0; i < 100; ++i) {
        input.Move(0, {30.0f + static_cast<float>(i), 10.0f + static_cast<float>(i)});
        world.Tick(1.0f / 60.0f);
        allocations += test_support::AllocationsDuring([&] { controller.DoActionInGame(); });
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(controller.isTracking());
    EXPECT_GT(sum, 0.0f);
    Controller::onTouchDrag.UnsubscribeOwner(&owner);
}

}  // namespace
