// A horizontal scroll view of three pages: the content follows the finger, its normalised
// position reads 0 at the left end and 1 at the right, elastic ends give way and spring back,
// and a button on a page clicks on a tap but not under a drag.
#include <gtest/gtest.h>

#include <vector>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace {

using engine::ScrollRect;
using uitest::UiScene;

struct ScrollScene : UiScene {
    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    int clicks = 0;

    // The view fills the 1080 x 1920 canvas (540 x 960 pixels); the content is three views wide.
    explicit ScrollScene(ScrollRect::MovementType movement = ScrollRect::MovementType::Elastic) {
        engine::GameObject& view = Widget("view", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        view.AddComponent<engine::Image>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->vertical = false;
        scroll->movementType = movement;
        engine::GameObject& pages = Widget("content", {{0, 0}, {0, 1}, {0, 0.5f}, {3240, 0}, {0, 0}}, &view);
        content = pages.GetComponent<engine::RectTransform>();
        scroll->content = engine::MakeHandle(*content);
        // A button in the middle of the first page.
        engine::GameObject& b = Widget("button", {{0.5f / 3, 0.5f}, {0.5f / 3, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0}},
                                       &pages);
        b.AddComponent<engine::Image>();
        OnCall(b.AddComponent<engine::Button>().onClick, b, [this] { ++clicks; });
    }

    // Presses at `from`, moves in `steps` frames to `to` and releases there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        input.Press(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            input.Move(0, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        input.Release(0, to);
        Frame();
    }
    float X() const { return scroll->normalizedPosition().x; }
};

TEST(ScrollRect, TheContentFollowsTheFingerAndReportsItsNormalisedPosition) {
    ScrollScene ui;
    ui.Frame();
    EXPECT_FLOAT_EQ(ui.X(), 0.0f);
    // 540 pixels is one view; the travel is two views, so half of it.
    ui.input.Press(0, {500, 480});
    ui.Frame();
    for (const float x : {400.0f, 200.0f, -40.0f}) {
        ui.input.Move(0, {x, 470});
        ui.Frame();
        EXPECT_NEAR(ui.content->transform().position().x, x - 500.0f, 1e-3f) << "the content moves with the finger";
    }
    EXPECT_NEAR(ui.X(), 0.5f, 1e-5f);
    EXPECT_TRUE(ui.scroll->dragging());
    ui.input.Release(0, {-40, 470});
    ui.Frame();
    EXPECT_FALSE(ui.scroll->dragging());
    EXPECT_NEAR(ui.X(), 0.5f, 1e-5f) << "no settling of its own";
    EXPECT_NEAR(ui.content->anchoredPosition().x, -1080.0f, 1e-3f);
    // Set from outside (a page settle): the right end.
    ui.scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(ui.content->anchoredPosition().x, -2160.0f, 1e-3f);
    EXPECT_NEAR(ui.X(), 1.0f, 1e-5f);
}

TEST(ScrollRect, ElasticEndsGiveWayAndSpringBackClampedOnesStop) {
    ScrollScene elastic;
    elastic.input.Press(0, {100, 480});
    elastic.Frame();
    elastic.input.Move(0, {400, 480});
    elastic.Frame();
    const float pulled = elastic.X();
    EXPECT_LT(pulled, 0.0f) << "past the left end";
    EXPECT_GT(pulled, -300.0f / 1080.0f) << "with resistance";
    elastic.input.Release(0, {400, 480});
    for (int i = 0; i < 60; ++i) elastic.Frame();
    EXPECT_FLOAT_EQ(elastic.X(), 0.0f);

    ScrollScene clamped(ScrollRect::MovementType::Clamped);
    clamped.Drag({500, 480}, {-1500, 480});
    EXPECT_FLOAT_EQ(clamped.X(), 1.0f);
}

TEST(ScrollRect, AButtonOnAPageClicksOnATapButNotUnderADrag) {
    ScrollScene ui;
    // The button covers pixels 195 to 345 across.
    ui.Tap({270, 480});
    EXPECT_EQ(ui.clicks, 1);
    // A touch on the button that becomes a drag scrolls instead.
    ui.Drag({270, 480}, {-20, 480});
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_NEAR(ui.X(), 580.0f / 2160.0f, 1e-5f);
    // A wobble under the drag threshold is still a tap.
    ui.scroll->SetHorizontalNormalizedPosition(0.0f);
    ui.Drag({270, 480}, {276, 484});
    EXPECT_EQ(ui.clicks, 2);
}

TEST(ScrollRect, ContentIsDrawnCutToTheView) {
    ScrollScene ui;
    engine::UiDrawList list;
    list.SetScreenSize({540, 960});
    ui.canvas->Draw(list);
    bool anyClipped = false;
    for (const auto& b : list.batches()) {
        if (!b.clipped) continue;
        anyClipped = true;
        EXPECT_EQ(b.clipMin, glm::vec2(0, 0));
        EXPECT_EQ(b.clipMax, glm::vec2(1080, 1920));
    }
    EXPECT_TRUE(anyClipped);
}

}  // namespace
