// The widget fields an animation clip keys, written through the property registry as a clip's
// track writes them.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/anim/PropertyRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace {

// Registers the UI properties in a fresh registry, finds each by name and writes a four-component
// value through it to one object carrying all the widgets, then reads the component fields back.
// Scalars come from x and a position from x and y, so (30, -40, 0, 0) lands as (30, -40).
TEST(UiProperties, ClipsWriteAlphaColourFillAndPosition) {
    uitest::UiScene ui;
    engine::GameObject& o = ui.Widget("popup", {});
    auto& group = o.AddComponent<engine::CanvasGroup>();
    auto& image = o.AddComponent<engine::Image>();
    auto& text = o.AddComponent<engine::Text>();
    engine::PropertyRegistry registry;
    engine::RegisterUiProperties(registry);
    // ASSERT_NE returns from this lambda only, so an unregistered name fails under its own label
    // without a null dereference, and the writes after it still run.
    const auto write = [&](const char* name, glm::vec4 v) {
        const engine::PropertyRegistry::Property* p = registry.Find(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(p->write(o, v)) << name;
    };
    write("CanvasGroup.alpha", {0.25f, 0, 0, 0});
    write("Image.fillAmount", {0.7f, 0, 0, 0});
    write("Image.color", {1, 0.5f, 0, 0.5f});
    write("Text.color", {0, 0, 1, 1});
    write("RectTransform.anchoredPosition", {30, -40, 0, 0});
    EXPECT_FLOAT_EQ(group.alpha, 0.25f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.7f);
    EXPECT_EQ(image.color, glm::vec4(1, 0.5f, 0, 0.5f));
    EXPECT_EQ(text.color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(o.GetComponent<engine::RectTransform>()->anchoredPosition(), glm::vec2(30, -40));
    // An object without the widget has nothing to write to.
    engine::GameObject& bare = ui.world.CreateGameObject("bare");
    EXPECT_FALSE(registry.Find("Image.fillAmount")->write(bare, glm::vec4(0.5f)));
}

}  // namespace
