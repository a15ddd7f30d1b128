// Rect transforms laid out on a portrait phone and a landscape desktop window: anchors pinned
// and stretched, pivots, nesting, and the one conversion between pixels and canvas units; and a
// layout redone only below a change, which must still show every change on the frame it is made.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <glm/vec3.hpp>

#include "UiScene.h"
#include "engine/core/System.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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
    EXPECT_EQ(r.anchoredPosition(), glm::vec2(0, 100));  // 50 pixels are 100 units at 0.5 a unit
    EXPECT_EQ(glm::vec2(o.transform().position()), glm::vec2(270, 530));
    // And a change of the fields moves it again from there.
    r.SetAnchoredPosition({40, r.anchoredPosition().y});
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

// Runs a change from Update on the next frame only, as game code would make it: after the
// frame's first layout (for the touches), before its drawing.
class ChangeNextFrame : public engine::Component {
public:
    std::function<void()> change;
    void Update() override {
        if (change) std::exchange(change, nullptr)();
    }
};

// Draws the canvases at Render, as the renderer's 2D pass would get them in a window.
class DrawAtRender : public engine::System {
public:
    explicit DrawAtRender(engine::EventSystem& events) : events(events) { list.SetScreenSize({540, 960}); }
    void Render(engine::World&) override {
        list.Clear();
        events.DrawCanvases(nullptr, list);
    }
    engine::UiDrawList list;

private:
    engine::EventSystem& events;
};

// A deep tree: a full-screen panel, a 600 x 200 row at the centre, and in it a widget stretched
// to the row less 10 units a side (580 x 180 from (250, 870) in canvas units), its picture red and
// a label under it; a narrower row (400 x 200) 500 units higher.
struct DeepTree : UiScene {
    DrawAtRender& drawn = world.AddSystem<DrawAtRender>(events);
    ChangeNextFrame& changes = world.CreateGameObject("changes").AddComponent<ChangeNextFrame>();
    engine::GameObject& panel = Widget("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    engine::GameObject& row = Widget("row", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 200}, {0, 0}}, &panel);
    engine::GameObject& otherRow = Widget("other row", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 500}},
                                          &panel);
    engine::GameObject& deep = Widget("deep", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}}, &row);
    engine::GameObject& labelObject = Widget("label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &deep);
    engine::Text& label = labelObject.AddComponent<engine::Text>();

    DeepTree() {
        auto& image = deep.AddComponent<engine::Image>();
        image.color = {1, 0, 0, 1};
    }
    // The rectangle, in canvas units, of what was drawn in red at the last Render.
    std::pair<glm::vec2, glm::vec2> RedBounds() const {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const std::uint32_t i : drawn.list.indices()) {
            const auto& v = drawn.list.vertices()[i];
            if (v.color != glm::vec4(1, 0, 0, 1)) continue;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return {lo, hi};
    }
    std::size_t TextIndices() const { return drawn.list.indices().size() - (RedBounds().first.x < 1e9f ? 6u : 0u); }
};

struct DeepChange {
    const char* name;
    std::function<void(DeepTree&)> before;  // set up, then laid out and drawn for a frame
    std::function<void(DeepTree&)> change;  // made in the next frame's Update
    glm::vec2 min, max;                     // the red picture then drawn, canvas units
};

const DeepChange kDeepChanges[] = {
    {"AnAnchorDeepDown",
     nullptr,
     [](DeepTree& t) {
         t.deep.GetComponent<RectTransform>()->SetAnchors({0, 0}, {0.5f, 1});
     },
     {250, 870},
     {530, 1050}},
    {"TheSizeOfAParentAbove",
     nullptr,
     [](DeepTree& t) {
         t.row.GetComponent<RectTransform>()->SetSizeDelta({400, 200});
     },
     {350, 870},
     {730, 1050}},
    {"ThePivotOfAParentAbove",
     nullptr,
     [](DeepTree& t) {
         t.row.GetComponent<RectTransform>()->SetPivot({0, 0});
     },
     {550, 970},
     {1130, 1150}},
    {"AnObjectSwitchedOn",
     [](DeepTree& t) { t.deep.SetActive(false); },
     [](DeepTree& t) { t.deep.SetActive(true); },
     {250, 870},
     {830, 1050}},
    {"AnObjectMovedToAnotherParent",
     nullptr,
     [](DeepTree& t) { t.deep.transform().SetParent(&t.otherRow.transform(), false); },
     {350, 1370},
     {730, 1550}},
    {"AParentGivenARectangleOnlyNow",
     [](DeepTree& t) {
         // The row starts as a plain object: its children are laid out in an empty rectangle.
         t.world.Destroy(*t.row.GetComponent<RectTransform>());
     },
     // Its fields as they come (100 x 100 at the centre), none set: nothing but the new component says so.
     [](DeepTree& t) { t.row.AddComponent<RectTransform>(); },
     {500, 920},
     {580, 1000}},
};

class DeepChangeTest : public ::testing::TestWithParam<DeepChange> {};

TEST_P(DeepChangeTest, IsLaidOutAndDrawnOnTheFrameItIsMade) {
    const DeepChange& c = GetParam();
    DeepTree t;
    t.label.text = "Hi";
    if (c.before) c.before(t);
    t.Frame();
    t.Frame();
    t.changes.change = [&] { c.change(t); };
    t.Frame();
    EXPECT_EQ(t.RedBounds(), std::pair(c.min, c.max));
    // And laid out, for the touches of the next frame: the widget's pivot is at the middle of what was drawn.
    const glm::vec2 centre = t.canvas->CanvasToScreen((c.min + c.max) * 0.5f);
    EXPECT_EQ(glm::vec2(t.deep.transform().position()), centre);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepChangeTest, ::testing::ValuesIn(kDeepChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IncrementalLayout, ANewTextAndAMoveOfTheTransformShowOnTheFrameTheyAreMade) {
    DeepTree t;
    t.label.text = "Hi";
    t.Frame();
    const std::size_t two = t.TextIndices();
    ASSERT_GT(two, 0u);
    t.changes.change = [&] {
        t.label.text = "Hi there";
        // A tween raising the row by 50 pixels: 100 units at half a pixel a unit.
        t.row.transform().SetPosition(t.row.transform().position() + glm::vec3(0, 50, 0));
    };
    t.Frame();
    EXPECT_GT(t.TextIndices(), two);
    EXPECT_EQ(t.RedBounds(), std::pair(glm::vec2(250, 970), glm::vec2(830, 1150)));
    EXPECT_EQ(t.row.GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(0, 100));
    // The move stays when something else relays the row.
    t.changes.change = [&] { t.row.GetComponent<RectTransform>()->SetSizeDelta({400, 200}); };
    t.Frame();
    EXPECT_EQ(t.RedBounds(), std::pair(glm::vec2(350, 970), glm::vec2(730, 1150)));
}

TEST(IncrementalLayout, AResizeOfTheCanvasLaysEverythingOutAgain) {
    DeepTree t;
    t.Frame();
    t.Frame();
    // A 1920 x 1080 window is 1920 x 1080 units: the row is still 600 x 200 at the centre, and
    // the widget stretched in it, with nothing marked as changed.
    t.renderer.SetDrawableSize({1920, 1080});
    t.drawn.list.SetScreenSize({1920, 1080});
    t.Frame();
    EXPECT_EQ(t.RedBounds(), std::pair(glm::vec2(670, 450), glm::vec2(1250, 630)));
    EXPECT_EQ(glm::vec2(t.deep.transform().position()), glm::vec2(960, 540));
    EXPECT_EQ(glm::vec2(t.otherRow.transform().position()), glm::vec2(960, 1040));
}

}  // namespace
