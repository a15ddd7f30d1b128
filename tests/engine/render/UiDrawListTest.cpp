// The interface draw list without a GPU: fill-amount geometry (which part of an image a fill
// covers), quad placement through pivot, rotation and scale, the shapes' areas, batching by
// texture, what a clip leaves out and the canvas scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/UiDrawList.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Positive when b points counter-clockwise from a, negative when clockwise, zero when they are
// parallel: (1, 0) and (0, 1) give 1. The length is twice the area of the triangle the two vectors
// span.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Each three points are one triangle. The absolute value makes the winding irrelevant, and
// triangles that overlap are counted twice, so an overlap shows up as too large an area. An empty
// list gives 0.
float TriangleArea(const std::vector<glm::vec2>& t) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) area += std::abs(Cross(t[i + 1] - t[i], t[i + 2] - t[i])) * 0.5f;
    return area;
}

// A point is inside a triangle when it lies on the same side of all three edges, whichever way the
// triangle winds. It is rejected only when the signs are mixed, so a point exactly on an edge
// counts as covered. The probes are therefore kept off the borders of the fills.
bool Covers(const std::vector<glm::vec2>& t, glm::vec2 p) {
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const float d1 = Cross(t[i + 1] - t[i], p - t[i]);
        const float d2 = Cross(t[i + 2] - t[i + 1], p - t[i + 1]);
        const float d3 = Cross(t[i] - t[i + 2], p - t[i + 2]);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// Area of what the draw list holds (its vertices are in canvas units).
float DrawnArea(const UiDrawList& list) {
    // Same sum as TriangleArea, but through the index list, since vertices may be shared between
    // triangles. Overlaps count twice here too.
    float area = 0.0f;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        area += std::abs(
                    Cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position)) *
                0.5f;
    }
    return area;
}

// One fill of the unit square, whose origin is its lower left corner. The area is a fraction of
// that square, and the two point lists say where the fill must and must not be. The fill is
// written as method, amount, origin and clockwise flag. Radial origins run 0 bottom, 1 right, 2
// top, 3 left, while the straight fills use 0 and 1 for their two ends.
struct FillCase {
    const char* name;
    UiFill fill;
    float area;
    std::vector<glm::vec2> inside, outside;
};

TEST(UiFillTest, CoversTheRightPartOfTheImage) {
    // Radial fills sweep from their origin's edge midpoint; clockwise from the bottom goes left
    // first, as a clock's hand would from six o'clock. Each eighth of a turn up to a corner is an
    // eighth of the square.
    const FillCase cases[] = {
        {"vertical from the bottom",
         {UiFillMethod::Vertical, 0.3f, 0, true},
         0.3f,
         {{0.5f, 0.1f}, {0.9f, 0.29f}},
         {{0.5f, 0.31f}, {0.5f, 0.9f}}},
        {"vertical from the top", {UiFillMethod::Vertical, 0.25f, 1, true}, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.7f}}},
        {"horizontal from the left", {UiFillMethod::Horizontal, 0.6f, 0, true}, 0.6f, {{0.55f, 0.5f}}, {{0.65f, 0.5f}}},
        {"horizontal from the right",
         {UiFillMethod::Horizontal, 0.6f, 1, true},
         0.6f,
         {{0.45f, 0.5f}},
         {{0.35f, 0.5f}}},
        {"radial quarter clockwise from the bottom",
         {UiFillMethod::Radial360, 0.25f, 0, true},
         0.25f,
         {{0.2f, 0.3f}, {0.3f, 0.1f}},
         {{0.8f, 0.3f}, {0.3f, 0.8f}}},
        {"radial quarter counter-clockwise from the bottom",
         {UiFillMethod::Radial360, 0.25f, 0, false},
         0.25f,
         {{0.8f, 0.3f}},
         {{0.2f, 0.3f}}},
        {"radial eighth clockwise from the top",
         {UiFillMethod::Radial360, 0.125f, 2, true},
         0.125f,
         {{0.6f, 0.95f}},
         {{0.4f, 0.95f}, {0.95f, 0.6f}}},
        {"radial half clockwise from the right",
         {UiFillMethod::Radial360, 0.5f, 1, true},
         0.5f,
         {{0.5f, 0.2f}},
         {{0.5f, 0.8f}}},
        {"radial three quarters from the left",
         {UiFillMethod::Radial360, 0.75f, 3, true},
         0.75f,
         {{0.2f, 0.8f}, {0.8f, 0.8f}, {0.8f, 0.2f}},
         {{0.2f, 0.2f}}},
        {"radial full", {UiFillMethod::Radial360, 1.0f, 0, true}, 1.0f, {{0.05f, 0.05f}, {0.95f, 0.95f}}, {}},
        {"beyond one is full", {UiFillMethod::Vertical, 3.0f, 0, true}, 1.0f, {{0.5f, 0.99f}}, {}},
        {"nothing", {UiFillMethod::Radial360, 0.0f, 0, true}, 0.0f, {}, {{0.5f, 0.1f}}},
        {"negative is nothing", {UiFillMethod::Horizontal, -1.0f, 0, true}, 0.0f, {}, {{0.1f, 0.5f}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<glm::vec2> t = UiDrawList::FillTriangles(c.fill);
        // The helpers skip an incomplete last triangle, so a stray vertex would go unnoticed
        // without this check.
        ASSERT_EQ(t.size() % 3, 0u);
        // The area alone would accept a fill of the right size in the wrong place, and the probes
        // alone one with a ragged edge. A clockwise quarter from the bottom is the lower left
        // quarter square: area 0.25, with (0.2, 0.3) in it and (0.8, 0.3) not.
        EXPECT_NEAR(TriangleArea(t), c.area, 1e-4f);
        for (const glm::vec2& p : t) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1.0f + 1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.y, 1.0f + 1e-5f);
        }
        for (const glm::vec2& p : c.inside) EXPECT_TRUE(Covers(t, p)) << p.x << "," << p.y;
        for (const glm::vec2& p : c.outside) EXPECT_FALSE(Covers(t, p)) << p.x << "," << p.y;
    }
}

TEST(UiFillTest, RadialFillGrowsMonotonically) {
    // A sweep never loses what a smaller amount covered (the corner cuts stay in order).
    std::vector<glm::vec2> probes;
    // Twelve points on a circle of radius 0.4 around the centre, inside the square. The offset
    // puts them at about 11, 41, 71 degrees and so on, clear of the corner directions at 45, 135,
    // 225 and 315.
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * Math::PI * (i + 0.37f) / 12.0f;  // off the fan's corner edges
        probes.push_back(glm::vec2(0.5f) + glm::vec2(std::cos(a), std::sin(a)) * 0.4f);
    }
    for (int origin = 0; origin < 4; ++origin) {
        // Coverage is remembered from step to step within one origin and starts afresh for the
        // next.
        std::vector<bool> covered(probes.size(), false);
        for (int step = 1; step <= 40; ++step) {
            // Amounts run from 0.025 to exactly 1 in 40 steps, so the sweep passes all four
            // corners.
            const auto t = UiDrawList::FillTriangles({UiFillMethod::Radial360, step / 40.0f, origin, true});
            for (std::size_t k = 0; k < probes.size(); ++k) {
                const bool now = Covers(t, probes[k]);
                // Fails only when a probe that the previous step covered is no longer covered.
                // Storing the new state afterwards reports a loss at the step where it happens.
                EXPECT_TRUE(now || !covered[k]) << "origin " << origin << " step " << step;
                covered[k] = now;
            }
        }
    }
}

TEST(UiDrawListTest, QuadsFollowPivotRotationScaleAndCarryTheirColour) {
    UiDrawList list;
    UiQuad q;
    q.position = {100, 200};
    q.size = {40, 20};
    // The pivot is the lower left corner, and position says where the pivot goes. That corner
    // stays at (100, 200) while the quad turns and grows around it.
    q.pivot = {0, 0};
    q.rotation = 90.0f;  // counter-clockwise: the quad's width now points up
    q.scale = {2, 1};
    q.color = {1, 0, 0, 0.5f};
    list.AddQuad(q);
    ASSERT_EQ(list.indices().size(), 6u);
    // The bounds start inside out, so the first vertex sets both of them.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : list.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_EQ(v.color, q.color);
    }
    EXPECT_NEAR(lo.x, 80.0f, 1e-3f);  // the 20 high side now points left
    EXPECT_NEAR(hi.x, 100.0f, 1e-3f);
    EXPECT_NEAR(lo.y, 200.0f, 1e-3f);
    EXPECT_NEAR(hi.y, 280.0f, 1e-3f);  // 40 wide, scaled by 2
}

TEST(UiDrawListTest, FilledImageKeepsItsUvsOverTheCoveredPart) {
    UiDrawList list;
    UiQuad q;
    q.position = {0, 0};
    q.pivot = {0, 0};
    q.size = {200, 100};
    // With the pivot at the corner and the quad at the origin, a vertex position divided by the
    // size is its place in the image. The checks below use that to compare texture coordinates
    // with positions.
    q.texture = ProceduralTextures::Coin();
    list.AddImage(q, {UiFillMethod::Vertical, 0.5f, 0, true});
    EXPECT_NEAR(DrawnArea(list), 200.0f * 50.0f, 1e-2f);
    for (const auto& v : list.vertices()) {
        EXPECT_NEAR(v.uv.x, v.position.x / 200.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-5f);
        // A half fill shows the lower half of the picture. If the whole picture were squeezed into
        // the covered part, v would reach 1 here.
        EXPECT_LE(v.uv.y, 0.5f + 1e-5f);
    }
}

TEST(UiDrawListTest, RoundedRectanglesAndCirclesHaveTheirAreas) {
    const float pi = Math::PI;
    {
        UiDrawList list;
        UiQuad q;
        q.position = {500, 500};
        q.size = {300, 100};
        list.AddRoundedRect(q, 30.0f);
        // Each rounded corner loses r * r * (1 - pi / 4), and the four together lose (4 - pi) *
        // 900, about 773 of 30000. The tolerance leaves room for arcs drawn as straight pieces.
        EXPECT_NEAR(DrawnArea(list), 300.0f * 100.0f - (4.0f - pi) * 900.0f, 60.0f);
        // The quad sets no pivot, and these bounds show that position is then its centre: 500 plus
        // or minus 150 across, 500 plus or minus 50 up.
        for (const auto& v : list.vertices()) {
            EXPECT_GE(v.position.x, 350.0f - 1e-3f);
            EXPECT_LE(v.position.x, 650.0f + 1e-3f);
            EXPECT_GE(v.position.y, 450.0f - 1e-3f);
            EXPECT_LE(v.position.y, 550.0f + 1e-3f);
        }
    }
    {
        // A radius beyond half the short side makes a pill, not a tangle.
        UiDrawList list;
        UiQuad q;
        q.size = {300, 100};
        list.AddRoundedRect(q, 500.0f);
        // The radius is held to half the short side, 50. That leaves a 200 by 100 middle and two
        // half circles, about 27854 in all.
        EXPECT_NEAR(DrawnArea(list), 200.0f * 100.0f + pi * 2500.0f, 80.0f);
    }
    {
        UiDrawList list;
        list.AddCircle({300, 300}, 50.0f, {1, 1, 1, 1});
        // A polygon inside the circle always falls short of its area. Two percent accepts a
        // regular one with 19 or more sides.
        EXPECT_NEAR(DrawnArea(list), pi * 2500.0f, 0.02f * pi * 2500.0f);
    }
}

TEST(UiDrawListTest, BatchesSplitOnTextureAndClipAndClearEmptiesTheList) {
    UiDrawList list;
    UiQuad plain;
    UiQuad coin;
    coin.texture = ProceduralTextures::Coin();
    list.AddQuad(plain);
    list.AddQuad(plain);  // same texture: same batch
    list.AddQuad(coin);
    // The texture stays the same here, so the clip rectangle alone has to start the third batch.
    list.PushClipRect({0, 0}, {50, 50});
    list.AddQuad(coin);
    list.PopClipRect();
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].indexCount, 12u);
    EXPECT_EQ(list.batches()[1].texture, coin.texture);
    EXPECT_TRUE(list.batches()[2].clipped);
    EXPECT_EQ(list.batches()[2].clipMax, glm::vec2(50, 50));
    std::uint32_t total = 0;
    // The batches must cover the index list in order, without gaps or overlaps: they start at 0,
    // 12 and 18 and end at 24.
    for (const auto& b : list.batches()) {
        EXPECT_EQ(b.firstIndex, total);
        total += b.indexCount;
    }
    EXPECT_EQ(total, list.indices().size());
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.batches().empty());
}

TEST(UiDrawListTest, TrianglesWhollyOutsideTheClipAreLeftOut) {
    // On a 540 x 960 screen a pixel is 2 canvas units. The clip is 100..300 both ways; each quad
    // is 50 across about its centre.
    struct Case {
        const char* what;
        glm::vec2 centre;
        float rotation;
        bool kept;
    };
    const Case cases[] = {
        {"inside", {200, 200}, 0, true},
        {"across the left edge", {100, 200}, 0, true},
        {"across a corner", {310, 310}, 0, true},
        {"within a pixel of the right edge, which the scissor may still cover", {326, 200}, 0, true},
        {"two pixels past the right edge", {330, 200}, 0, false},
        {"left of it", {50, 200}, 0, false},
        {"above it", {200, 400}, 0, false},
        {"below it", {200, 20}, 0, false},
        // Unturned it would lie right of the clip (309..359); turned 45 degrees its corner
        // reaches back to 298.6.
        {"turned so that a corner reaches in", {334, 200}, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiQuad q;
        q.position = c.centre;
        q.size = {50, 50};
        q.rotation = c.rotation;
        UiDrawList placed;  // the quad's triangles as the interface's batcher hands them on
        placed.AddQuad(q);

        UiDrawList list;
        list.SetScreenSize({540, 960});
        list.PushClipRect({100, 100}, {300, 300});
        list.AddQuad(q);
        list.AddTriangles(nullptr, placed.vertices(), placed.indices());
        list.PopClipRect();
        const std::size_t indices = c.kept ? 12u : 0u;
        EXPECT_EQ(list.indices().size(), indices);
        EXPECT_EQ(list.vertices().size(), indices);
        EXPECT_EQ(list.batches().size(), c.kept ? 1u : 0u);
        // Out of the clip again, it is drawn whole.
        list.AddQuad(q);
        EXPECT_EQ(list.indices().size(), indices + 6u);
    }
    // Nested clips cut to their intersection: a quad inside the outer one only is left out.
    UiDrawList list;
    list.PushClipRect({0, 0}, {1000, 1000});
    list.PushClipRect({100, 100}, {300, 300});
    UiQuad q;
    q.position = {500, 500};
    q.size = {50, 50};
    list.AddQuad(q);
    EXPECT_TRUE(list.empty());
    list.PopClipRect();
    list.AddQuad(q);
    EXPECT_EQ(list.indices().size(), 6u);
}

TEST(UiDrawListTest, ALongListInItsViewCostsWhatTheViewShows) {
    // The league board: rows 77.4 high under a view 452.73 high, the first ones in view. However
    // many rows the list holds, the list takes only the six in view (the sixth in part), so its
    // buffers stay a screenful as the board grows league after league.
    const auto draw = [](UiDrawList& list, int rows) {
        list.Clear();
        list.PushClipRect({0, 0}, {1080, 452.73f});
        UiQuad row;
        row.size = {1000, 70};
        row.pivot = {0.5f, 1.0f};
        for (int i = 0; i < rows; ++i) {
            row.position = {540, 452.73f - 77.4f * static_cast<float>(i)};
            list.AddQuad(row);  // the row's background
            UiQuad flag = row;
            flag.size = {60, 40};
            list.AddRoundedRect(flag, 8.0f);
        }
        list.PopClipRect();
    };
    UiDrawList shown, held;
    draw(shown, 6);
    draw(held, 600);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(held.vertices().size(), shown.vertices().size());
    EXPECT_EQ(held.indices().size(), shown.indices().size());
    EXPECT_LE(held.vertices().capacity(), 2 * shown.vertices().capacity());
}

TEST(UiDrawListTest, ARepeatedFrameOfShapesReusesTheListsBuffers) {
    // The interface is rebuilt every frame: once the first frame has sized the buffers, quads,
    // filled images, rounded rectangles and circles must not go to the heap again.
    UiDrawList list;
    UiQuad q;
    q.size = {300, 100};
    q.texture = ProceduralTextures::Coin();
    // Both frames add exactly the same shapes, so the second needs no more room than the first.
    // The radial amounts run from 0 to 0.98 over all four origins, which varies the number of
    // triangles per image.
    const auto frame = [&] {
        for (int i = 0; i < 50; ++i) {
            q.position = {10.0f * i, 20.0f};
            list.AddQuad(q);
            list.AddImage(q, {UiFillMethod::Radial360, 0.02f * i, i % 4, i % 2 == 0});
            list.AddImage(q, {UiFillMethod::Vertical, 0.5f, 0, true});
            list.AddRoundedRect(q, 30.0f);
            list.AddCircle(q.position, 40.0f, {1, 1, 1, 1});
        }
    };
    frame();
    // Clear has to empty the list but keep its capacity, otherwise the counted frame would
    // allocate again.
    list.Clear();
    EXPECT_EQ(test_support::AllocationsDuring([&] { frame(); }), 0);
    EXPECT_FALSE(list.empty());
}

TEST(UiDrawListTest, CanvasMatchesTheReferenceHalfwayBetweenWidthAndHeight) {
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    // The reference screen is 1080 by 1920, where the scale is 1. The scale is the geometric mean
    // of the two axis ratios, so the square screen gives sqrt(1 * 0.5625) = 0.75 and a canvas of
    // 1440 by 1440.
    const Case cases[] = {
        {{1080, 1920}, 1.0f},
        {{540, 960}, 0.5f},
        {{2160, 3840}, 2.0f},
        // A square screen: sqrt of the two axis ratios.
        {{1080, 1080}, std::sqrt(1.0f * 1080.0f / 1920.0f)},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.SetScreenSize(c.screen);
        EXPECT_NEAR(list.scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The canvas size times the scale must give the screen back on both axes, also when the
        // screen's shape differs from the reference.
        EXPECT_NEAR(list.canvasSize().x * list.scaleFactor(), c.screen.x, 1e-2f);
        EXPECT_NEAR(list.canvasSize().y * list.scaleFactor(), c.screen.y, 1e-2f);
    }
}

}  // namespace
