/*
 * Ties the widget types to the names that data files and animation clips use for them.
 * RegisterUiComponents gives each type a function that passes its fields, by name, to whatever
 * FieldVisitor it is handed, so one list of names serves any visitor. RegisterUiProperties is
 * separate and supplies setters only, for the few fields a clip may drive. Both just fill the
 * registry they are given and keep no state here.
 */
#include "engine/ui/UiComponents.h"

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/anim/PropertyRegistry.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Image and Text both come through here as their Graphic part, so a field added here appears in
// the data of both.
void GraphicFields(Graphic& g, FieldVisitor& f) {
    f.Colour("color", g.color);
    f.Field("raycastTarget", g.raycastTarget);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    // The path in the data goes through the library's own assets, so a font is named relative to
    // them and not to the working directory.
    registry.RegisterAsset<Font>("Font", [](AssetLibrary& library, std::string_view path) {
        return Font::FromFile(library.assets().Resolve(path).string());
    });
    // The field list lives in the type's own VisitFields, so a new RectTransform field is added
    // there.
    registry.Register<RectTransform>("RectTransform", [](RectTransform& r, FieldVisitor& f) { r.VisitFields(f); });
    registry.Register<Canvas>("Canvas", [](Canvas& c, FieldVisitor& f) {
        f.Field("sortingOrder", c.sortingOrder);
        f.Field("worldCamera", c.worldCamera);
    });
    registry.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, FieldVisitor& f) {
        f.Field("alpha", g.alpha);
        f.Field("interactable", g.interactable);
        f.Field("blocksRaycasts", g.blocksRaycasts);
    });
    registry.Register<Image>("Image", [](Image& i, FieldVisitor& f) {
        GraphicFields(i, f);
        f.Field("sprite", i.sprite);
        f.Field("uvMin", i.uvMin);
        f.Field("uvMax", i.uvMax);
        // The names carry no values, so only their position ties them to the enum: reordering one
        // side alone changes what existing data means.
        f.Enum("type", i.type, {"Simple", "Filled"});
        f.Enum("fillMethod", i.fillMethod, {"Horizontal", "Vertical", "Radial360"});
        f.Field("fillAmount", i.fillAmount);
        f.Field("fillOrigin", i.fillOrigin);
        f.Field("fillClockwise", i.fillClockwise);
        f.Field("cornerRadius", i.cornerRadius);
    });
    registry.Register<Text>("Text", [](Text& t, FieldVisitor& f) {
        GraphicFields(t, f);
        f.Field("text", t.text);
        f.Field("fontSize", t.fontSize);
        // Row by row, three to a row: the index is row * 3 + column, so "MiddleRight" is 1 * 3 + 2
        // = 5.
        f.Enum("alignment", t.alignment,
               {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                "LowerCenter", "LowerRight"});
        f.Field("lineSpacing", t.lineSpacing);
        f.Field("font", t.font);
        f.Field("shrinkToFit", t.shrinkToFit);
        f.Field("minFontSize", t.minFontSize);
    });
    registry.Register<Button>("Button", [](Button& b, FieldVisitor& f) {
        f.Field("interactable", b.interactable);
        f.Field("onClick", b.onClick);
    });
    registry.Register<Toggle>("Toggle", [](Toggle& t, FieldVisitor& f) {
        f.Field("interactable", t.interactable);
        f.Field("isOn", t.isOn);
        f.Field("graphic", t.graphic);
        f.Field("onValueChanged", t.onValueChanged);
    });
    registry.Register<ScrollRect>("ScrollRect", [](ScrollRect& s, FieldVisitor& f) {
        f.Field("interactable", s.interactable);
        f.Field("content", s.content);
        f.Field("viewport", s.viewport);
        f.Field("horizontal", s.horizontal);
        f.Field("vertical", s.vertical);
        f.Enum("movementType", s.movementType, {"Unrestricted", "Elastic", "Clamped"});
        f.Field("elasticity", s.elasticity);
        f.Field("clipContent", s.clipContent);
    });
}

// The component names are plain strings here too; the compiler does not tie them to those above,
// so a rename must be made in both functions.
void RegisterUiProperties(PropertyRegistry& registry) {
    registry.Register("CanvasGroup", "alpha", [](CanvasGroup& g, float a) { g.alpha = a; });
    registry.Register("Image", "color", [](Image& i, glm::vec4 c) { i.color = c; });
    registry.Register("Image", "fillAmount", [](Image& i, float a) { i.fillAmount = a; });
    registry.Register("Text", "color", [](Text& t, glm::vec4 c) { t.color = c; });
    // A clip keys a three-part vector; the conversion drops z, so (120, -40, 7) sets (120, -40).
    registry.Register("RectTransform", "anchoredPosition",
                      [](RectTransform& r, glm::vec3 p) { r.SetAnchoredPosition(glm::vec2(p)); });
}

}  // namespace engine
