#include "game/save/SaveNotice.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiDrawList.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/TextIds.h"

namespace {

// Until the language table is read, and if it lacks the text.
constexpr const char* kHeadline = "Progress will not be saved until this is fixed:";
// Canvas units (a portrait phone is 1080 wide). A line is shrunk to the width; below the
// smallest readable size the headline and the file's line are drawn one above the other.
constexpr float kFontSize = 34.0f;
constexpr float kSmallestReadable = 26.0f;
constexpr float kMargin = 24.0f;
constexpr float kLinePadding = 14.0f;

}  // namespace

SaveNotice::SaveNotice(const std::string& problem)
    : headline(kHeadline), line(headline + " " + problem), problemText(problem) {}

void SaveNotice::Start() {
    if (!SC_LanguageManager::_instance) return;
    const std::string translated = SC_LanguageManager::GetText(TextIds::kSaveNotSaved);
    if (translated.empty()) return;
    headline = translated;
    line = headline + " " + problemText;
}

void SaveNotice::Draw(engine::UiDrawList& ui) const {
    const glm::vec2 canvas = ui.canvasSize();
    const float room = canvas.x - 2.0f * kMargin;
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    // The size at which `text` fits the width, at most kFontSize.
    const auto fitting = [&](const std::string& text) {
        if (!font) return kFontSize;
        const float width = engine::TextLayout::Measure(*font, text, kFontSize).x;
        return width > room ? kFontSize * room / width : kFontSize;
    };
    std::vector<std::pair<std::string, float>> rows;  // top to bottom, with their sizes
    if (const float size = fitting(line); size >= kSmallestReadable) {
        rows.emplace_back(line, size);
    } else {
        rows.emplace_back(headline, fitting(headline));
        rows.emplace_back(problemText, fitting(problemText));
    }
    float height = 0.0f;
    for (const auto& row : rows) height += row.second + kLinePadding;

    engine::UiQuad strip;
    strip.pivot = {0.0f, 0.0f};
    strip.position = {0.0f, 0.0f};
    strip.size = {canvas.x, height + kLinePadding};
    strip.color = {0.55f, 0.05f, 0.05f, 0.85f};
    ui.AddQuad(strip);

    float top = strip.size.y - kLinePadding * 0.5f;
    for (const auto& [text, size] : rows) {
        engine::UiQuad label;
        label.pivot = {0.0f, 1.0f};
        label.position = {kMargin, top};
        label.size = {room, size + kLinePadding};
        label.color = glm::vec4(1.0f);
        engine::UiTextStyle style;
        style.fontSize = size;
        style.alignment = engine::TextAnchor::MiddleLeft;
        ui.AddText(text, label, style);
        top -= size + kLinePadding;
    }
}

void SaveNotice::LateUpdate() {
    // Headless, nothing draws the list: building it would be work thrown away.
    auto* renderer = world().GetSystem<engine::Renderer>();
    if (renderer && renderer->hasGraphics()) Draw(renderer->ui());
}
