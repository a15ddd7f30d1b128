// The window's pointer events as the game sees them: the mouse as finger 0, touches with the
// lowest free ids, positions in drawable pixels from the bottom left (high-DPI included), and
// SDL's mouse copies of touches ignored.
#include <gtest/gtest.h>

#include <vector>

#include "app/PointerFeed.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class PointerFeedTest : public ::testing::Test {
protected:
    // A 540 × 960 point window; `dpi` drawable pixels per point.
    void Open(int dpi) {
        feed.emplace(input, [dpi] { return app::PointerFeed::Sizes{{540, 960}, {540 * dpi, 960 * dpi}}; });
    }
    const std::vector<engine::Touch>& Frame() {
        input.BeginFrame(world);
        return input.touches();
    }

    engine::World world;
    engine::Input input;
    std::optional<app::PointerFeed> feed;
};

TEST_F(PointerFeedTest, TheMouseIsFingerZeroInDrawablePixelsFromTheBottomLeft) {
    struct Case {
        int dpi;
        int x, y;
        glm::vec2 expected;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, {0.5f, 959.5f}},        // the top-left point is at the top of the screen
        {1, 539, 959, {539.5f, 0.5f}},    // the bottom-right point at the bottom
        {2, 270, 480, {541.0f, 959.0f}},  // high DPI: twice the pixels, same place on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dpi " + std::to_string(c.dpi) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Open(c.dpi);
        feed->Handle(Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        const auto& began = Frame();
        ASSERT_EQ(began.size(), 1u);
        EXPECT_EQ(began[0].fingerId, 0);
        EXPECT_EQ(began[0].phase, engine::TouchPhase::Began);
        EXPECT_FLOAT_EQ(began[0].position.x, c.expected.x);
        EXPECT_FLOAT_EQ(began[0].position.y, c.expected.y);
        feed->Handle(Mouse(SDL_MOUSEBUTTONUP, c.x, c.y));
        EXPECT_EQ(Frame()[0].phase, engine::TouchPhase::Ended);
        EXPECT_TRUE(Frame().empty());
    }
}

TEST_F(PointerFeedTest, DragsMoveTheFingerAndOnlyTheLeftButtonTouches) {
    Open(1);
    feed->Handle(Mouse(SDL_MOUSEMOTION, 10, 10));  // hovering is not touching
    feed->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Frame().empty());

    feed->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900));
    Frame();
    feed->Handle(Mouse(SDL_MOUSEMOTION, 140, 880));
    const auto& moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(moved[0].deltaPosition.x, 40.0f);
    EXPECT_FLOAT_EQ(moved[0].deltaPosition.y, 20.0f) << "dragging up the window moves up the screen";
}

TEST_F(PointerFeedTest, TouchesTakeTheLowestFreeIdsAndTheirMouseCopiesAreIgnored) {
    Open(1);
    feed->Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    feed->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    feed->Handle(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f));
    const auto& two = Frame();
    ASSERT_EQ(two.size(), 2u) << "the touch's mouse copy must not add a finger";
    EXPECT_EQ(two[0].fingerId, 0);
    EXPECT_FLOAT_EQ(two[0].position.x, 270.0f);
    EXPECT_FLOAT_EQ(two[0].position.y, 720.0f);
    EXPECT_EQ(two[1].fingerId, 1);

    feed->Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    Frame();
    feed->Handle(Finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f));
    feed->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));  // finger 0 is taken: the mouse waits
    const auto& reused = Frame();
    ASSERT_EQ(reused.size(), 2u);
    EXPECT_EQ(reused[0].fingerId, 1);
    EXPECT_EQ(reused[1].fingerId, 0) << "a new touch takes the freed id 0";

    feed->CancelAll();
    const auto& cancelled = Frame();
    ASSERT_EQ(cancelled.size(), 2u);
    for (const engine::Touch& t : cancelled) EXPECT_EQ(t.phase, engine::TouchPhase::Cancelled);
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
