/*
 * Feeds touches and keys to an Input system in a bare World and checks what each frame makes of
 * them. Calls such as Press, Move and PressKey have no visible effect until the next Tick, which
 * turns them into touches and keys that stay readable until the Tick after. So the tests feed, run
 * a frame, then read. A touch that ends or is cancelled is still reported for one frame. The last
 * test also listens to the calls and feeds them to a second world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Input;
using engine::TouchPhase;

struct InputTest : ::testing::Test {
    engine::World world;
    // The world owns the system, so it has to be declared before this reference.
    Input& input = world.AddSystem<Input>();

    void Frame() { world.Tick(1.0f / 60.0f); }
    // The 0 is a place in the list of touches, not a finger's id, and it needs at least one touch.
    // The tap test reads finger 3 through it.
    TouchPhase Phase() const { return input.GetTouch(0).phase; }
};

TEST_F(InputTest, PhasesFollowAPressDragAndRelease) {
    Frame();
    EXPECT_EQ(input.touchCount(), 0);

    input.Press(0, {100, 200});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 200));

    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Stationary);

    input.Move(0, {110, 190});
    input.Move(0, {130, 180});
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Moved);
    // Moves within a frame are merged: from (100, 200) to (130, 180) is (30, -20), and the stop at
    // (110, 190) is not seen.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -20));

    input.Release(0, {130, 180});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Ended);

    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameStillBeginsBeforeItEnds) {
    input.Press(3, {5, 5});
    input.Release(3, {5, 5});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    // Nothing is fed before this frame. A touch has one phase per frame, so the release was held
    // back until Began had been seen.
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATouchPressedAndMovedInOneFrameBeginsWhereItWasMovedTo) {
    // A swipe that starts fast: the device layer feeds the press and the first moves together.
    input.Press(0, {100, 100});
    input.Move(0, {120, 100});
    input.Move(0, {140, 90});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(140, 90));
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Stationary);
    // The 40 to the right and 10 up or down happened before the touch began, so they are not
    // handed on as movement later.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));
    input.Move(0, {150, 90});
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Moved);
}

TEST_F(InputTest, FingersAreIndependentAndCancelEndsOne) {
    input.Press(0, {1, 1});
    input.Press(1, {2, 2});
    Frame();
    input.Cancel(1);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Cancelled);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    // The cancelled finger leaves the list and the other one keeps its id.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, KeysAreDownForOneFrame) {
    input.PressKey(engine::Key::F3);
    EXPECT_FALSE(input.GetKeyDown(engine::Key::F3));  // not before the frame reads it
    Frame();
    EXPECT_TRUE(input.GetKeyDown(engine::Key::F3));
    EXPECT_FALSE(input.GetKeyDown(engine::Key::Escape));
    Frame();
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputTest, FeedingADragFrameAfterFrameAllocatesNothing) {
    // The window feeds a move every frame while a finger drags; reading it must not cost a
    // heap allocation per frame once the buffers have their size.
    input.Press(0, {100, 200});
    Frame();
    float y = 200.0f;
    const auto dragFrame = [&] {
        // y grows by 5 each time, so no frame repeats a position and every one counts as a move.
        input.Move(0, {100.0f, y += 5.0f});
        Frame();
    };
    // These frames let the buffers grow to their size, so the 30 counted ones can be held to zero
    // allocations.
    for (int i = 0; i < 5; ++i) dragFrame();
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 30; ++i) dragFrame();
              }),
              0);
    EXPECT_EQ(Phase(), TouchPhase::Moved);
}

}  // namespace

// What a replay's recorder relies on: the listener sees every feeding call as it is made, then the
// frame's start before anything fed is read; and the same calls fed again by Feed give the same
// touches, a quick tap's deferred release included.
TEST_F(InputTest, AFeedListenerSeesEachCallAndTheFrameThatReadsIt) {
    struct Journal : engine::InputFeedListener {
        std::vector<std::string> lines;
        Input* input = nullptr;
        void Fed(const engine::FedInput& in) override {
            // Writes the kind as a number, so the expected lines depend on the order of the enum:
            // 0 is a press, 2 a release and 4 a key, which carries finger 0.
            lines.push_back("fed " + std::to_string(static_cast<int>(in.kind)) + " " + std::to_string(in.fingerId));
        }
        void FrameBegins(engine::World&) override {
            lines.push_back("frame, touches still of the last: " + std::to_string(input->touchCount()));
        }
    } journal;
    journal.input = &input;
    input.SetFeedListener(&journal);
    input.Press(3, {10, 20});
    input.Release(3, {10, 20});
    input.PressKey(engine::Key::R);
    Frame();
    Frame();
    // Taken off before the last frame, which must add no line. The listener is a local object and
    // has to be detached before it goes.
    input.SetFeedListener(nullptr);
    Frame();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"fed 0 3", "fed 2 3", "fed 4 0", "frame, touches still of the last: 0",
                                        "frame, touches still of the last: 1"}));

    engine::World again;
    Input& replayed = again.AddSystem<Input>();
    for (const engine::FedInput& in : {engine::FedInput{engine::FedInput::Kind::Press, 3, {10, 20}},
                                       engine::FedInput{engine::FedInput::Kind::Release, 3, {10, 20}},
                                       engine::FedInput{engine::FedInput::Kind::Key, 0, {}, engine::Key::R}})
        replayed.Feed(in);
    again.Tick(1.0f / 60.0f);
    ASSERT_EQ(replayed.touchCount(), 1);
    EXPECT_EQ(replayed.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(replayed.GetKeyDown(engine::Key::R));
    // Nothing new is fed here either; the release from the first batch was deferred, just as with
    // direct calls.
    again.Tick(1.0f / 60.0f);
    ASSERT_EQ(replayed.touchCount(), 1);
    EXPECT_EQ(replayed.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(replayed.GetKeyDown(engine::Key::R));
}
