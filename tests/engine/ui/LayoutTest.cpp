// Rect transforms laid out on a portrait phone and a landscape desktop window: anchors pinned
// and stretched, pivots, nesting, and the one conversion between pixels and canvas units.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "UiScene.h"

namespace {

using engine::RectTransform;
using uitest::Placement;
using uitest::UiScene;

struct LayoutCase {
    const char* name;
    glm::ivec2 window;
    Placement placement;
    glm::vec2 min, max;  // the expected rectangle in screen pixels
};

// A 540 x 960 window is the 1080 x 1920 reference at half a pixel a unit; a 1920 x 1080 one is
// 1920 x 1080 units at one pixel a unit.
const LayoutCase kCases[] = {
    {"TopRightPinnedPhone", {540, 960}, {{1, 1}, {1, 1}, {1, 1}, {330, 100}, {-36, -36}}, {357, 892}, {522, 942}},
    {"TopRightPinnedDesktop",
     {1920, 1080},
     {{1, 1}, {1, 1}, {1, 1}, {330, 100}, {-36, -36}},
     {1554, 944},
     {1884, 1044}},
    {"CentredPhone",
     {540, 960},
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 100}},
     {220, 505},
     {320, 555}},
    {"CentredDesktop",
     {1920, 1080},
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 100}},
     {860, 590},
     {1060, 690}},
    {"StretchedInsetPhone", {540, 960}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}}, {10, 10}, {530, 950}},
    {"StretchedInsetDesktop", {1920, 1080}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}}, {20, 20}, {1900, 1060}},
    // A bar across the bottom: stretched in x, pinned in y, its pivot at its bottom edge.
    {"BottomBarPhone", {540, 960}, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 40}}, {0, 20}, {540, 80}},
    {"BottomBarDesktop", {1920, 1080}, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 40}}, {0, 40}, {1920, 160}},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PlacesTheRectangleInScreenPixels) {
    const LayoutCase& c = GetParam();
    UiScene ui(c.window);
    auto& r = *ui.Widget("w", c.placement).GetComponent<RectTransform>();
    ui.canvas->Layout();
    glm::vec2 corners[4];
    r.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, c.min.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, c.min.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, c.max.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, c.max.y, 1e-3f);
    // The world position is the pivot, in pixels.
    const glm::vec2 pivot = c.min + (c.max - c.min) * c.placement.pivot;
    EXPECT_NEAR(r.transform().position().x, pivot.x, 1e-3f);
    EXPECT_NEAR(r.transform().position().y, pivot.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutNesting, AChildFollowsItsParentsRectangleAndPivotWhenTheWindowChanges) {
    UiScene ui({540, 960});
    // A panel in the top half, and a child pinned to the panel's right edge, centred in height.
    auto& panel = ui.Widget("panel", {{0, 0.5f}, {1, 1}, {0, 0}, {-100, -100}, {50, 50}});
    auto& child = ui.Widget("child", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {80, 40}, {-10, 0}}, &panel);
    const auto rectOf = [](engine::GameObject& o) {
        glm::vec2 c[4];
        o.GetComponent<RectTransform>()->GetWorldCorners(c);
        return std::pair(c[0], c[2]);
    };
    ui.canvas->Layout();
    // Panel: 1080 - 100 wide, 960 - 100 high units from (50, 1010): pixels (25, 505)-(515, 935).
    EXPECT_EQ(rectOf(panel), std::pair(glm::vec2(25, 505), glm::vec2(515, 935)));
    EXPECT_EQ(rectOf(child), std::pair(glm::vec2(470, 710), glm::vec2(510, 730)));

    ui.renderer.SetDrawableSize({1920, 1080});
    ui.canvas->Layout();
    // Panel: 1820 x 440 from (50, 590).
    EXPECT_EQ(rectOf(panel), std::pair(glm::vec2(50, 590), glm::vec2(1870, 1030)));
    EXPECT_EQ(rectOf(child), std::pair(glm::vec2(1780, 790), glm::vec2(1860, 830)));
}

TEST(LayoutNesting, ScaleAndRotationOfTheTransformActAboutThePivot) {
    UiScene ui({540, 960});
    auto& o = ui.Widget("w", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}});
    o.transform().SetLocalScale(glm::vec3(2.0f, 2.0f, 1.0f));
    ui.canvas->Layout();
    glm::vec2 c[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_EQ(c[0], glm::vec2(270, 480));  // the pivot stays
    EXPECT_EQ(c[2], glm::vec2(370, 530));
    o.transform().SetLocalEulerAngles({0, 0, 90});
    o.GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 220.0f, 1e-3f);
    EXPECT_NEAR(c[2].y, 580.0f, 1e-3f);
    EXPECT_TRUE(o.GetComponent<RectTransform>()->ContainsScreenPoint({240, 500}));
    EXPECT_FALSE(o.GetComponent<RectTransform>()->ContainsScreenPoint({300, 500}));
}

TEST(LayoutNesting, AMoveOfTheTransformInPixelsIsKeptAsAnAnchoredPosition) {
    UiScene ui({540, 960});
    auto& o = ui.Widget("w", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}});
    auto& r = *o.GetComponent<RectTransform>();
    ui.canvas->Layout();
    // A tween raising the widget by 50 pixels moves its world position.
    o.transform().SetPosition(o.transform().position() + glm::vec3(0, 50, 0));
    ui.canvas->Layout();
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, 100));  // 50 pixels are 100 units at 0.5 a unit
    EXPECT_EQ(glm::vec2(o.transform().position()), glm::vec2(270, 530));
    // And a change of the fields moves it again from there.
    r.anchoredPosition.x = 40;
    r.Apply();
    EXPECT_EQ(glm::vec2(o.transform().position()), glm::vec2(290, 530));
}

TEST(CanvasUnits, PixelsAndCanvasUnitsConvertBothWays) {
    struct Case {
        glm::ivec2 window;
        float scale;
        glm::vec2 canvas;
    };
    for (const Case& c : {Case{{540, 960}, 0.5f, {1080, 1920}}, Case{{1080, 1920}, 1.0f, {1080, 1920}},
                          Case{{1920, 1080}, 1.0f, {1920, 1080}}}) {
        UiScene ui(c.window);
        EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.scale);
        EXPECT_EQ(ui.canvas->size(), c.canvas);
        EXPECT_EQ(ui.canvas->ScreenToCanvas(glm::vec2(c.window) * 0.5f), c.canvas * 0.5f);
        EXPECT_EQ(ui.canvas->CanvasToScreen(ui.canvas->ScreenToCanvas({123, 45})), glm::vec2(123, 45));
    }
}

}  // namespace
