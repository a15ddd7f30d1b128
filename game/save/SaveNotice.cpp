#include "game/save/SaveNotice.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiDrawList.h"

namespace {

// Canvas units: readable on a phone held upright; a longer line than the width is shrunk to fit.
constexpr float kFontSize = 30.0f;
constexpr float kMargin = 24.0f;
constexpr float kStripHeight = 64.0f;

}  // namespace

SaveNotice::SaveNotice(const std::string& problem) : line("Progress will not be saved until this is fixed: " + problem) {}

void SaveNotice::Draw(engine::UiDrawList& ui) const {
    const glm::vec2 canvas = ui.canvasSize();
    engine::UiQuad strip;
    strip.pivot = {0.0f, 0.0f};
    strip.position = {0.0f, 0.0f};
    strip.size = {canvas.x, kStripHeight};
    strip.color = {0.55f, 0.05f, 0.05f, 0.85f};
    ui.AddQuad(strip);

    engine::UiTextStyle style;
    style.fontSize = kFontSize;
    // A path can be as long as it likes: shrink the line to the width rather than cut the name.
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    if (font) {
        const float width = engine::TextLayout::Measure(*font, line, kFontSize).x;
        const float room = canvas.x - 2.0f * kMargin;
        if (width > room) style.fontSize = kFontSize * room / width;
    }
    engine::UiQuad label = strip;
    label.position.x = kMargin;
    label.size.x = canvas.x - 2.0f * kMargin;
    label.color = glm::vec4(1.0f);
    style.alignment = engine::TextAnchor::MiddleLeft;
    ui.AddText(line, label, style);
}

void SaveNotice::LateUpdate() {
    if (auto* renderer = world().GetSystem<engine::Renderer>()) Draw(renderer->ui());
}
