// Shrink to fit: a label drawn in its rectangle whatever the language, at the largest size that
// fits and never below its floor; labels that fit, or that do not ask for it, keep their size.
// A label drawn again as it was reuses its layout (no allocation), and any change is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <glm/common.hpp>

#include "UiScene.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Text;
using uitest::UiScene;

// A German button caption, far wider than the English one its button was drawn for.
constexpr const char* kGerman = "Weiche den Verteidigern aus!";

// One label centred on the 1080 x 1920 canvas, in a rectangle of `box` units. The tests check the
// fitted size from two sides: what Draw really emits, and what Measure says the text would need at
// a given size.
struct LabelScene : UiScene {
    engine::UiDrawList list;
    Text* label = nullptr;

    explicit LabelScene(glm::vec2 box) {
        // These are window pixels. The same pair in DrawnBounds means something else: half the
        // canvas in units, subtracted to make the bounds relative to the label's centre.
        list.SetScreenSize({540, 960});
        label = &Widget("label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, box, {0, 0}}).AddComponent<Text>();
        label->fontSize = 72.0f;
        label->minFontSize = 30.0f;
    }
    // The box, in canvas units, round every glyph drawn; the label's centre is the canvas's.
    std::pair<glm::vec2, glm::vec2> DrawnBounds() {
        list.Clear();
        canvas->Draw(list);
        // Starts inside out so that the first vertex sets both corners; if nothing is drawn, lo
        // stays above hi.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : list.vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return {lo - glm::vec2(540, 960), hi - glm::vec2(540, 960)};
    }
    // The room the text takes at `size`, whatever the box. It uses the label's own text and line
    // spacing, so the result can be compared with the size FittedFontSize picks. The default font
    // must exist, as it is dereferenced here.
    glm::vec2 Need(float size) const {
        return engine::TextLayout::Measure(*engine::Font::Default(), label->text, size, label->lineSpacing);
    }
};

TEST(ShrinkToFit, ALongGermanCaptionShrinksToTheWidthOfItsButtonAndIsDrawnInsideIt) {
    const glm::vec2 box(560, 120);
    LabelScene ui(box);
    ASSERT_NE(engine::Font::Default(), nullptr);
    ui.label->text = kGerman;
    ASSERT_GT(ui.Need(72.0f).x, box.x) << "the fixture's text must overflow at its size";

    const auto [wideLo, wideHi] = ui.DrawnBounds();
    // Bounds are measured from the centre, so the left edge of the 560 unit box lies at -280.
    EXPECT_LT(wideLo.x, -box.x / 2) << "without shrinking the caption runs past its button";

    ui.label->shrinkToFit = true;
    const float size = ui.label->FittedFontSize();
    EXPECT_LT(size, 72.0f);
    // Strictly above the floor, so the size comes from fitting the width and not from the lower
    // limit.
    EXPECT_GT(size, ui.label->minFontSize);
    EXPECT_LE(ui.Need(size).x, box.x);
    // At 560 units the text must be wider than 543.2, which leaves 3 percent of slack below the
    // exact fit.
    EXPECT_GT(ui.Need(size).x, box.x * 0.97f) << "the largest size that fits, not just any smaller one";
    const auto [lo, hi] = ui.DrawnBounds();
    EXPECT_GE(lo.x, -box.x / 2);
    EXPECT_LE(hi.x, box.x / 2);
    EXPECT_GE(lo.y, -box.y / 2);
    EXPECT_LE(hi.y, box.y / 2);
}

TEST(ShrinkToFit, SizeByCase) {
    struct Case {
        const char* what;
        std::string text;
        glm::vec2 box;
        float fontSize;
        bool shrink;
        // The expected size: the font size, the floor, or (0) strictly between them and fitting.
        enum { Kept, Floor, Between } expect;
    };
    const Case cases[] = {
        {"a text that fits keeps its size", "Shop", {560, 120}, 72, true, Case::Kept},
        {"a label that does not ask keeps its size", kGerman, {560, 120}, 72, false, Case::Kept},
        {"two lines too tall for the box shrink by height",
         "Gib uns 5 Sterne!\nDas hilft uns sehr.",
         {900, 120},
         72,
         true,
         Case::Between},
        {"never below the floor, even when it still overflows", kGerman, {120, 120}, 72, true, Case::Floor},
        {"a font size under the floor is kept", kGerman, {120, 120}, 20, true, Case::Kept},
    };
    // A new scene for each case, so no size or layout carries over from the one before.
    for (const Case& c : cases) {
        LabelScene ui(c.box);
        ui.label->text = c.text;
        ui.label->fontSize = c.fontSize;
        ui.label->shrinkToFit = c.shrink;
        const float size = ui.label->FittedFontSize();
        switch (c.expect) {
            case Case::Kept: EXPECT_EQ(size, c.fontSize) << c.what; break;
            // Text that overflows 560 units at size 72 would need less than about 72 * 120 / 560 =
            // 15.4 to fit in 120, well under the floor of 30.
            case Case::Floor: EXPECT_EQ(size, ui.label->minFontSize) << c.what; break;
            case Case::Between:
                EXPECT_LT(size, c.fontSize) << c.what;
                EXPECT_GT(size, ui.label->minFontSize) << c.what;
                // Height is what limits the one case that lands here: two lines in 120 units, with
                // 900 units of width.
                EXPECT_LE(ui.Need(size).y, c.box.y) << c.what;
                break;
        }
    }
}

TEST(ShrinkToFit, ALabelFitsAgainWhenItsTextOrRectangleChanges) {
    LabelScene ui({560, 120});
    ui.label->shrinkToFit = true;
    ui.label->text = kGerman;
    const float shrunk = ui.label->FittedFontSize();
    ASSERT_LT(shrunk, 72.0f);
    ui.label->text = "Shop";
    EXPECT_EQ(ui.label->FittedFontSize(), 72.0f) << "a short text after a long one is drawn at full size";
    ui.label->text = kGerman;
    EXPECT_EQ(ui.label->FittedFontSize(), shrunk);
    ui.label->rectTransform()->SetSizeDelta({2000.0f, ui.label->rectTransform()->sizeDelta().y});
    EXPECT_EQ(ui.label->FittedFontSize(), 72.0f) << "a wider rectangle takes the full size back";
}

TEST(TextDraw, ASteadyLabelDrawsWithoutAllocatingAndEveryChangeIsDrawn) {
    LabelScene ui({560, 120});
    ui.label->shrinkToFit = true;
    ui.label->text = kGerman;
    auto draw = [&ui] {
        ui.list.Clear();
        ui.canvas->Draw(ui.list);
        return ui.list.vertices();
    };
    // This draw pays for building the layout and growing the buffers, so the next one can be held
    // to zero allocations.
    const auto first = draw();
    ASSERT_FALSE(first.empty());
    // Clears and draws directly instead of through draw(), whose returned vertices could allocate
    // and spoil the count.
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  ui.list.Clear();
                  ui.canvas->Draw(ui.list);
              }),
              0);

    ui.label->text = "Spielen";
    const auto longer = draw();
    ui.label->text = "Shop";  // at the same size
    EXPECT_LT(draw().size(), longer.size()) << "the new text, not the old layout";
    ui.label->color = {1, 0, 0, 1};
    for (const auto& v : draw()) EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
    ui.label->color = {1, 0, 0, 0.5f};
    // Only the alpha differs from the colour before, so a reused layout must not hold on to the
    // old one.
    for (const auto& v : draw()) EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 0.5f));
    ui.label->alignment = engine::TextAnchor::MiddleLeft;
    const auto [lo, hi] = ui.DrawnBounds();
    EXPECT_NEAR(lo.x, -280.0f, 8.0f) << "moved to the left edge";
}

TEST(TextDraw, ACounterThatChangesEveryFrameDrawsWithoutAllocating) {
    // A timer or a coin counter: a new text every frame, shrunk to its box, with a colour run. Once
    // the label has shown each text, laying it out again reuses what its parse and layout hold.
    LabelScene ui({200, 120});
    ui.label->shrinkToFit = true;
    char text[64];
    auto show = [&](int n) {
        std::snprintf(text, sizeof text, "<color=#FFD000>%d</color> <sprite index=0>", n);
        ui.label->text = text;
        ui.list.Clear();
        ui.canvas->Draw(ui.list);
    };
    ui.label->text.reserve(sizeof text);
    for (int n = 990; n < 1010; ++n) show(n);
    ASSERT_LT(ui.label->FittedFontSize(), 72.0f) << "the fixture's counter must shrink";
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int n = 990; n < 1010; ++n) show(n);
              }),
              0);
    // And the last frame shows its own number, not a layout of an earlier one: 4 digits, the coin.
    show(1009);
    EXPECT_EQ(ui.list.vertices().size(), 5u * 6u);
}

}  // namespace
