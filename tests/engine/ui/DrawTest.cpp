// What the canvas hands the 2D pass: filled images, canvas group alpha, hierarchy order, and
// the regrouping by texture that keeps the draw calls few without changing the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "UiScene.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Image;
using engine::UiDrawList;
using uitest::UiScene;

struct DrawScene : UiScene {
    UiDrawList list;
    DrawScene() { list.SetScreenSize({540, 960}); }
    void Draw() {
        list.Clear();
        canvas->Draw(list);
    }
    // The bounding box, in canvas units, of every vertex drawn.
    std::pair<glm::vec2, glm::vec2> Bounds() const {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : list.vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return {lo, hi};
    }
    // Area covered by the triangles, in square canvas units.
    float Area() const {
        float a = 0.0f;
        const auto& v = list.vertices();
        const auto& i = list.indices();
        for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
            const glm::vec2 p = v[i[k]].position, q = v[i[k + 1]].position, r = v[i[k + 2]].position;
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
};

TEST(ImageFill, AHorizontalFillCoversItsShareFromTheLeft) {
    DrawScene ui;
    auto& image = ui.Widget("bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 40}, {0, 0}}).AddComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillMethod = engine::UiFillMethod::Horizontal;
    for (const float amount : {0.0f, 0.25f, 0.6f, 1.0f}) {
        image.fillAmount = amount;
        ui.Draw();
        if (amount == 0.0f) {
            EXPECT_TRUE(ui.list.empty());
            continue;
        }
        const auto [lo, hi] = ui.Bounds();
        EXPECT_NEAR(lo.x, 540.0f, 1e-3f);
        EXPECT_NEAR(hi.x, 540.0f + 500.0f * amount, 1e-3f);
        EXPECT_NEAR(hi.y - lo.y, 40.0f, 1e-3f);
    }
}

TEST(ImageFill, ARadialFillCoversItsShareOfTheSquare) {
    DrawScene ui;
    auto& image =
        ui.Widget("ring", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}}).AddComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillMethod = engine::UiFillMethod::Radial360;
    image.fillOrigin = 2;
    // The fill sweeps an angle; at eighths of a turn, by symmetry, that is also its share of the square.
    for (const float amount : {0.125f, 0.25f, 0.5f, 0.875f, 1.0f}) {
        image.fillAmount = amount;
        ui.Draw();
        EXPECT_NEAR(ui.Area(), 10000.0f * amount, 1.0f) << amount;
    }
    // Clockwise from the top: a quarter is the top right quarter.
    image.fillAmount = 0.25f;
    ui.Draw();
    const auto [lo, hi] = ui.Bounds();
    EXPECT_NEAR(lo.x, 540.0f, 1e-3f);
    EXPECT_NEAR(lo.y, 960.0f, 1e-3f);
    EXPECT_NEAR(hi.x, 590.0f, 1e-3f);
    EXPECT_NEAR(hi.y, 1010.0f, 1e-3f);
}

TEST(CanvasGroupDraw, NestedGroupsMultiplyTheAlphaAndAnInvisibleGroupDrawsNothing) {
    DrawScene ui;
    auto& outer = ui.Widget("outer", {});
    auto& inner = ui.Widget("inner", {}, &outer);
    auto& image = inner.AddComponent<Image>();
    image.color = {1, 0, 0, 0.8f};
    outer.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& group = inner.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.5f;
    ui.Draw();
    ASSERT_FALSE(ui.list.empty());
    for (const auto& v : ui.list.vertices()) EXPECT_FLOAT_EQ(v.color.a, 0.2f);
    group.alpha = 0.0f;
    ui.Draw();
    EXPECT_TRUE(ui.list.empty());
    group.alpha = 1.0f;
    group.SetEnabled(false);
    ui.Draw();
    for (const auto& v : ui.list.vertices()) EXPECT_FLOAT_EQ(v.color.a, 0.4f);
}

// Two textures, A and B, on widgets side by side: A B A B in hierarchy order.
TEST(Batching, WidgetsThatDoNotOverlapShareADrawCallPerTexture) {
    DrawScene ui;
    const auto a = engine::ProceduralTextures::White();
    const auto b = engine::ProceduralTextures::SoftDot();
    for (int i = 0; i < 4; ++i) {
        auto& image =
            ui.Widget("icon", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {20.0f + i * 150.0f, 20.0f}}).AddComponent<Image>();
        image.sprite = i % 2 ? b : a;
    }
    ui.Draw();
    ASSERT_EQ(ui.list.batches().size(), 2u);
    EXPECT_EQ(ui.list.batches()[0].texture, a);
    EXPECT_EQ(ui.list.batches()[1].texture, b);
}

TEST(Batching, WhatOverlapsKeepsItsOrder) {
    DrawScene ui;
    const auto a = engine::ProceduralTextures::White();
    const auto b = engine::ProceduralTextures::SoftDot();
    // A panel, a picture on it, a label on the picture, and a second panel elsewhere.
    const auto add = [&](glm::vec2 at, const std::shared_ptr<engine::Texture>& t) {
        ui.Widget("w", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, at}).AddComponent<Image>().sprite = t;
    };
    add({0, 0}, a);
    add({50, 50}, b);
    add({80, 80}, a);
    add({500, 500}, b);
    ui.Draw();
    // A, then both Bs (the far one joins the first), then the A on top.
    ASSERT_EQ(ui.list.batches().size(), 3u);
    EXPECT_EQ(ui.list.batches()[0].texture, a);
    EXPECT_EQ(ui.list.batches()[1].texture, b);
    EXPECT_EQ(ui.list.batches()[1].indexCount, 12u);
    EXPECT_EQ(ui.list.batches()[2].texture, a);
}

TEST(Batching, AmongManyScatteredWidgetsEveryOverlappingPairKeepsItsOrder) {
    // Small icons, long bars and a few panels as big as the screen, of three textures, in random
    // places: whatever the regrouping joins, of two widgets that overlap the later one is drawn later.
    DrawScene ui;
    const std::shared_ptr<engine::Texture> textures[] = {engine::ProceduralTextures::White(),
                                                         engine::ProceduralTextures::SoftDot(), nullptr};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Placed {
        glm::vec2 min, size;
    };
    std::vector<Placed> placed;
    constexpr int kWidgets = 160;
    for (int i = 0; i < kWidgets; ++i) {
        const float kind = unit(random);
        const glm::vec2 size = kind < 0.05f  ? glm::vec2(900.0f, 1600.0f)
                               : kind < 0.3f ? glm::vec2(600.0f, 30.0f)
                                             : glm::vec2(20.0f + 60.0f * unit(random));
        const glm::vec2 at(unit(random) * (1080.0f - size.x), unit(random) * (1920.0f - size.y));
        auto& image = ui.Widget("w", {{0, 0}, {0, 0}, {0, 0}, size, at}).AddComponent<Image>();
        image.sprite = textures[i % 3];
        // The widget's number rides in its red, exactly, to find its triangles in the list.
        image.color = {static_cast<float>(i) / 1024.0f, 1.0f, 1.0f, 1.0f};
        placed.push_back({at, size});
    }
    ui.Draw();
    std::vector<std::size_t> first(kWidgets, ui.list.indices().size());
    for (std::size_t k = 0; k < ui.list.indices().size(); ++k) {
        const int w = static_cast<int>(ui.list.vertices()[ui.list.indices()[k]].color.r * 1024.0f);
        ASSERT_TRUE(w >= 0 && w < kWidgets);
        first[w] = std::min(first[w], k);
    }
    int pairs = 0;
    for (int a = 0; a < kWidgets; ++a) {
        for (int b = a + 1; b < kWidgets; ++b) {
            const Placed &p = placed[a], &q = placed[b];
            const bool overlap = p.min.x < q.min.x + q.size.x && q.min.x < p.min.x + p.size.x &&
                                 p.min.y < q.min.y + q.size.y && q.min.y < p.min.y + p.size.y;
            if (!overlap) continue;
            ++pairs;
            EXPECT_LT(first[a], first[b]) << "widget " << b << " overlaps " << a << " and must be drawn after it";
        }
    }
    EXPECT_GT(pairs, kWidgets) << "the scene should overlap a lot";
    EXPECT_LT(ui.list.batches().size(), static_cast<std::size_t>(kWidgets / 2)) << "and still join pieces";
}

TEST(Batching, ARepeatedFrameOfPicturesReusesItsBuffers) {
    // Laid out and drawn every frame: once the first frame has sized the buffers, a canvas of
    // pictures, fills and groups does not go to the heap again.
    DrawScene ui;
    auto& group = ui.Widget("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    group.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    for (int i = 0; i < 20; ++i) {
        auto& image = ui.Widget("icon",
                                {{0, 0}, {0, 0}, {0, 0}, {80, 80}, {20.0f + 90.0f * (i % 10), 100.0f * (i / 10)}},
                                &group)
                          .AddComponent<Image>();
        image.sprite = i % 3 ? engine::ProceduralTextures::Coin() : nullptr;
        image.type = i % 2 ? Image::Type::Filled : Image::Type::Simple;
        image.fillAmount = 0.05f * i;
        image.cornerRadius = i % 4 == 0 ? 12.0f : 0.0f;
    }
    ui.Draw();
    ui.list.Clear();
    EXPECT_EQ(test_support::AllocationsDuring([&] { ui.canvas->Draw(ui.list); }), 0);
    EXPECT_FALSE(ui.list.empty());
}

TEST(Batching, ACanvasInsideAnotherIsDrawnOnceByItself) {
    DrawScene ui;
    ui.Widget("outer picture", {}).AddComponent<Image>();
    engine::GameObject& popup = ui.world.CreateGameObject("popup", &ui.canvas->transform());
    auto& inner = popup.AddComponent<engine::Canvas>();
    ui.Widget("inner picture", {}, &popup).AddComponent<Image>();
    ui.Draw();
    EXPECT_EQ(ui.list.indices().size(), 6u) << "the outer canvas draws its own picture only";
    ui.list.Clear();
    inner.Draw(ui.list);
    EXPECT_EQ(ui.list.indices().size(), 6u);
}

TEST(TextWidget, AFadingGroupFadesColourTaggedRunsAndTheCoinToo) {
    DrawScene ui;
    auto& o = ui.Widget("combo", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100}, {0, 0}});
    o.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& label = o.AddComponent<engine::Text>();
    label.text = "<color=#ff0000>+5</color> <sprite index=0>";
    label.color = {1, 1, 1, 0.8f};
    ui.Draw();
    ASSERT_FALSE(ui.list.vertices().empty());
    for (const auto& v : ui.list.vertices()) EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    const bool red = std::any_of(ui.list.vertices().begin(), ui.list.vertices().end(),
                                 [](const UiDrawList::Vertex& v) { return v.color == glm::vec4(1, 0, 0, 0.4f); });
    EXPECT_TRUE(red) << "the tag keeps its colour";
}

TEST(TextWidget, DrawsItsRichTextWithTheInlineCoin) {
    DrawScene ui;
    auto& label =
        ui.Widget("coins", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {330, 100}, {0, 0}}).AddComponent<engine::Text>();
    label.text = "<sprite index=0> 1250";
    label.fontSize = 62.0f;
    ui.Draw();
    const auto coin = ui.list.sprite(0);
    ASSERT_NE(coin, nullptr);
    const bool hasCoin = std::any_of(
        ui.list.batches().begin(), ui.list.batches().end(),
        [&](const UiDrawList::Batch& b) { return b.texture == coin && b.indexCount == 6; });
    EXPECT_TRUE(hasCoin);
    const auto [lo, hi] = ui.Bounds();
    EXPECT_GT(lo.x, 540.0f - 165.0f);
    EXPECT_LT(hi.x, 540.0f + 165.0f);
}

}  // namespace
