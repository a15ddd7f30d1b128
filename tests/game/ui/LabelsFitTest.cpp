// Every label of the shipped interface fits its rectangle in each of the five languages: each
// text client's label is given its text (shown or not), and every label is measured at the size
// it is drawn at. A label that overflows needs "shrinkToFit" (and a "minFontSize" low enough) in
// the UI scene file, or a wider rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/SC_LanguageManager.h"
#include "tests/support/BootedGame.h"

namespace {

// The object's path under its canvas, for the failure message.
std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name;
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

struct LabelsFit : test_support::BootedGame, ::testing::WithParamInterface<const char*> {};

TEST_P(LabelsFit, EveryLabelFitsItsRectangle) {
    BootGameIn(GetParam());
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);  // the interface's scene is loaded
    for (SC_LanguageClient* client : world.FindObjectsOfType<SC_LanguageClient>(true)) {
        std::string text = SC_LanguageManager::GetText(client->_id);
        if (client->replace_underscores) std::replace(text.begin(), text.end(), '_', '\n');
        if (client->_txt) client->_txt(text);
    }
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    int measured = 0;
    for (const engine::Text* label : world.FindObjectsOfType<engine::Text>(true)) {
        const engine::RectTransform* rect = label->rectTransform();
        if (label->text.empty() || !rect || !label->gameObject().GetComponentInParent<engine::Canvas>()) continue;
        const glm::vec2 box = rect->size();
        const float size = label->FittedFontSize(box);
        const glm::vec2 need = engine::TextLayout::Measure(label->font ? *label->font : *font, label->text, size,
                                                           label->lineSpacing);
        ++measured;
        const std::string at = PathOf(label->gameObject()) + " \"" + label->text + "\" at " + std::to_string(size);
        EXPECT_LE(need.x, box.x + 0.5f) << at << " is " << need.x << " wide in " << box.x;
        EXPECT_LE(need.y, box.y + 0.5f) << at << " is " << need.y << " tall in " << box.y;
    }
    EXPECT_GT(measured, 20) << "the interface's labels were found";
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelsFit,
                         ::testing::Values("English", "French", "Spanish", "German", "Portuguese"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
