/*
 * Builds JSON from visited fields. Write starts an empty object and hands a writer to the
 * callback; each visit assigns its value to the place Slot picks, a key of the current object or,
 * for the name "", the current value itself. Lists and groups run a nested writer on a local Json
 * and then move the result into place, while the context's namers turn objects and assets into
 * data.
 */
#include "engine/data/FieldWriter.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

namespace {

// Rounds to four decimals: 12.34567 gives 12.3457. A tiny negative such as -0.00004 rounds to -0,
// which compares equal to 0 and is returned as plain 0.
float Round4(float v) {
    const float r = std::round(v * 10000.0f) / 10000.0f;
    return r == 0.0f ? 0.0f : r;  // no "-0"
}

}  // namespace

Json FieldWriter::Write(const WriteContext& context, const std::function<void(FieldVisitor&)>& fields) {
    Json out = Json::object();
    FieldWriter writer(context, out);
    if (fields) fields(writer);
    return out;
}

void FieldWriter::Field(std::string_view name, glm::vec2& v) { Slot(name) = {v.x, v.y}; }
void FieldWriter::Field(std::string_view name, glm::vec3& v) { Slot(name) = {v.x, v.y, v.z}; }
void FieldWriter::Field(std::string_view name, glm::vec4& v) { Slot(name) = {v.x, v.y, v.z, v.w}; }
void FieldWriter::Colour(std::string_view name, glm::vec4& v) { Slot(name) = {v.x, v.y, v.z, v.w}; }

glm::vec3 FieldWriter::DataEuler(const glm::quat& q) {
    glm::vec3 e = Math::EulerAngles(q);
    // Rounding comes before wrapping so that 180.00002 becomes 180 and stays; wrapped first, it
    // would end up as -180, outside the range. 270 becomes -90.
    for (int i = 0; i < 3; ++i) {
        e[i] = Round4(e[i]);
        if (e[i] > 180.0f) e[i] -= 360.0f;
        if (e[i] <= -180.0f) e[i] += 360.0f;
    }
    return e;
}

void FieldWriter::Field(std::string_view name, glm::quat& q) {
    const glm::vec3 e = DataEuler(q);
    Slot(name) = {e.x, e.y, e.z};
}

void FieldWriter::Field(std::string_view name, AnimationCurve& curve) {
    const auto& keys = curve.Keys();
    // Straight-line keys go back to the short [time, value] form they were most likely read from.
    bool straight = true;
    // Testing i + 1 keeps an empty curve from underflowing. Keys (0, 0) and (2, 1) have slope 0.5,
    // which both tangents facing the segment must equal exactly.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
        if (keys[i].outTangent != slope || keys[i + 1].inTangent != slope) straight = false;
    }
    // The outer tangents belong to no segment and the short form cannot carry them, so any nonzero
    // one forces the long form.
    if (!keys.empty() && (keys.front().inTangent != 0.0f || keys.back().outTangent != 0.0f)) straight = false;
    Json list = Json::array();
    for (const Keyframe& k : keys) {
        if (straight) {
            list.push_back({k.time, k.value});
        } else {
            list.push_back({{"time", k.time}, {"value", k.value}, {"in", k.inTangent}, {"out", k.outTangent}});
        }
    }
    Slot(name) = std::move(list);
}

void FieldWriter::Field(std::string_view name, TemplateRef& value) {
    Slot(name) = value.name.empty() ? Json(nullptr) : Json(value.name);
}

void FieldWriter::Field(std::string_view name, MethodCall& value) {
    Json call = {
        {"target", value.target && context.nameObject ? context.nameObject(value.target.Get()) : Json(nullptr)},
        {"component", value.component},
        {"method", value.method}};
    // A call without an argument gets no "arg" key at all.
    if (const int* i = std::get_if<int>(&value.argument)) call["arg"] = *i;
    if (const std::string* s = std::get_if<std::string>(&value.argument)) call["arg"] = *s;
    Slot(name) = std::move(call);
}

void FieldWriter::Choice(std::string_view name, int& value, std::span<const std::string_view> names) {
    // An index outside the table is written as null instead of reading past its end.
    const bool known = value >= 0 && static_cast<std::size_t>(value) < names.size();
    Slot(name) = known ? Json(std::string(names[static_cast<std::size_t>(value)])) : Json(nullptr);
}

void FieldWriter::FlagBits(std::string_view name, unsigned& bits,
                           std::span<const std::pair<std::string_view, unsigned>> names) {
    Json list = Json::array();
    unsigned left = bits;
    for (const auto& [n, b] : names) {
        // Bits already named are cleared from `left`: with 3 listed before 1 and 2, the value 3
        // yields one name.
        if (b != 0 && (left & b) == b) {
            list.push_back(std::string(n));
            left &= ~b;
        }
    }
    Slot(name) = std::move(list);
}

void FieldWriter::Reference(std::string_view name, ReferenceSlot& slot) {
    GameObject* o = slot.Object();
    Slot(name) = o && context.nameObject ? context.nameObject(o) : Json(nullptr);
}

void FieldWriter::Asset(std::string_view name, AssetSlot& slot) {
    std::shared_ptr<const void> a = slot.Get();
    Slot(name) = a && context.nameAsset ? context.nameAsset(a, slot.Type()) : Json(nullptr);
}

void FieldWriter::List(std::string_view name, ListSlot& slot) {
    Json list = Json::array();
    for (std::size_t i = 0; i < slot.Size(); ++i) {
        // The element is visited under the name "", so the nested writer replaces this whole
        // value, whatever its kind.
        Json element;
        FieldWriter writer(context, element);
        slot.VisitElement(writer, i);
        list.push_back(std::move(element));
    }
    Slot(name) = std::move(list);
}

void FieldWriter::Group(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    Json group = Json::object();
    FieldWriter writer(context, group);
    fields(writer);
    Slot(name) = std::move(group);
}

}  // namespace engine
