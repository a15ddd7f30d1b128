/*
 * Fills C++ fields from parsed JSON: Read wraps one JSON value in a reader and hands it to a field
 * description, which calls back one method per field. Those methods go through Take, which finds
 * the value and notes the name, so that CheckAllTaken can afterwards report a key no field asked
 * for. Plain values are read in the Values pass alone; object references and handler targets are
 * bound in the other pass, over the same data. Lists, groups and handlers open nested readers with
 * a longer JSON pointer, so an error can name the exact place.
 */
#include "engine/data/FieldReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/math/Math.h"

namespace engine {

void FieldReader::Read(const ReadContext& context, Pass pass, const Json& object, const std::string& pointer,
                       const std::function<void(FieldVisitor&)>& fields) {
    FieldReader reader(context, pass, object, pointer);
    if (fields) fields(reader);
    // Has to come after the callback, which is what fills the list of taken names. With no
    // callback, any key that is not a note counts as unknown.
    reader.CheckAllTaken();
}

FieldReader::FieldReader(const ReadContext& context, Pass pass, const Json& current, std::string pointer)
    : context(context), pass(pass), current(current), pointer(std::move(pointer)) {}

// Callers rely on this not returning: the code after a failed check uses the value as if the check
// had passed.
void FieldReader::Fail(const std::string& where, std::string_view what) const {
    JsonReader::Fail(context.file, where, what);
}

void FieldReader::WrongType(const std::string& where, std::string_view expected, const Json& found) const {
    Fail(where,
         "wrong value type: expected " + std::string(expected) + ", found " + std::string(JsonReader::Describe(found)));
}

const Json* FieldReader::Take(std::string_view name, std::string& where) {
    // An empty name means the reader's own value instead of a member of it. List elements such as
    // plain strings are read this way.
    if (name.empty()) {
        where = pointer;
        return &current;
    }
    where = JsonReader::Child(pointer, name);
    if (!current.is_object()) WrongType(pointer, "an object of fields", current);
    // Noted even when the key is absent or the pass will not use it. That is why the field methods
    // call Take before they test the pass: otherwise CheckAllTaken would reject valid keys in the
    // other pass.
    taken.emplace_back(name);
    auto it = current.find(name);
    // Null tells the caller that the key is absent, and the field then keeps the value it already
    // had.
    return it == current.end() ? nullptr : &*it;
}

void FieldReader::CheckAllTaken() const {
    // A plain value or a list has no keys to check.
    if (!current.is_object()) return;
    for (auto it = current.begin(); it != current.end(); ++it) {
        // Keys starting with "notes" are for the people editing the file.
        if (it.key().starts_with("notes")) continue;
        if (std::find(taken.begin(), taken.end(), it.key()) == taken.end())
            Fail(JsonReader::Child(pointer, it.key()), "unknown field \"" + it.key() + "\"");
    }
}

float FieldReader::Number(const Json& v, const std::string& where) const {
    if (!v.is_number()) WrongType(where, "a number", v);
    const double d = v.get<double>();
    // The range is tested on the double, before narrowing: 1e39 is a finite double but exceeds
    // FLT_MAX (about 3.4e38), so it fails here instead of reaching the cast.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Fail(where, "number too large for its type (" + v.dump() + ")");
    return static_cast<float>(d);
}

void FieldReader::Floats(const Json& v, const std::string& where, float* out, std::size_t count, std::size_t minimum,
                         std::string_view expected) const {
    // Accepts from `minimum` to `count` numbers. When fewer than `count` are given, the rest of
    // `out` keeps what the caller put there.
    if (!v.is_array() || v.size() < minimum || v.size() > count) WrongType(where, expected, v);
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = Number(v[i], JsonReader::Child(where, i));
}

void FieldReader::Field(std::string_view name, bool& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (!v->is_boolean()) WrongType(where, "a bool", *v);
    value = v->get<bool>();
}

void FieldReader::Field(std::string_view name, int& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // Unsigned values are compared as 64-bit unsigned first, since a huge one could turn negative
    // when read as int64: 18446744073709551615 would become -1 and pass the range check.
    // 3000000000 fails here because it is above 2147483647.
    if (v->is_number_unsigned()) {
        if (v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            Fail(where, "number too large for its type (" + v->dump() + ")");
        value = static_cast<int>(v->get<std::uint64_t>());
        return;
    }
    // Floating-point numbers are refused rather than rounded, so 2.0 is an error for an int field.
    if (!v->is_number_integer()) WrongType(where, "an integer", *v);
    const std::int64_t i = v->get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        Fail(where, "number too large for its type (" + v->dump() + ")");
    value = static_cast<int>(i);
}

void FieldReader::Field(std::string_view name, float& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    value = Number(*v, where);
}

void FieldReader::Field(std::string_view name, std::string& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (!v->is_string()) WrongType(where, "a string", *v);
    value = v->get<std::string>();
}

void FieldReader::Field(std::string_view name, glm::vec2& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // Read into a local first, so `value` stays unchanged if the second number turns out to be
    // bad. The other vector fields do the same.
    glm::vec2 r(0.0f);
    Floats(*v, where, &r.x, 2, 2, "2 numbers [x, y]");
    value = r;
}

void FieldReader::Field(std::string_view name, glm::vec3& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    glm::vec3 r(0.0f);
    Floats(*v, where, &r.x, 3, 3, "3 numbers [x, y, z]");
    value = r;
}

void FieldReader::Field(std::string_view name, glm::vec4& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    glm::vec4 r(0.0f);
    Floats(*v, where, &r.x, 4, 4, "4 numbers [x, y, z, w]");
    value = r;
}

void FieldReader::Colour(std::string_view name, glm::vec4& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // Starts at 1 so that a colour of three numbers is opaque: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
    // 0.6, 1).
    glm::vec4 r(1.0f);
    Floats(*v, where, &r.x, 4, 3, "a colour [r, g, b] or [r, g, b, a]");
    value = r;
}

void FieldReader::Field(std::string_view name, glm::quat& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // The data holds three angles, not the quaternion's four components, so [0, 0, 0, 1] is
    // rejected.
    glm::vec3 e(0.0f);
    Floats(*v, where, &e.x, 3, 3, "Euler angles in degrees [x, y, z]");
    value = Math::Euler(e);
}

void FieldReader::Field(std::string_view name, AnimationCurve& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (!v->is_array()) WrongType(where, "a list of keys", *v);
    std::vector<Keyframe> keys;
    bool pairs = false;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& k = (*v)[i];
        const std::string at = JsonReader::Child(where, i);
        Keyframe key;
        if (k.is_array()) {
            float tv[2] = {0.0f, 0.0f};
            Floats(k, at, tv, 2, 2, "a key [time, value]");
            key.time = tv[0];
            key.value = tv[1];
            pairs = true;
        } else if (k.is_object()) {
            // A key written as an object gets its own reader, so a misspelt member is reported at
            // that key. Members left out keep the Keyframe defaults.
            FieldReader keyReader(context, pass, k, at);
            keyReader.Field("time", key.time);
            keyReader.Field("value", key.value);
            keyReader.Field("in", key.inTangent);
            keyReader.Field("out", key.outTangent);
            keyReader.CheckAllTaken();
        } else {
            WrongType(at, "a key [time, value] or {\"time\", \"value\", \"in\", \"out\"}", k);
        }
        // Times must strictly increase. This also keeps the divisor of the slope below from being
        // zero.
        if (i > 0 && key.time <= keys.back().time) Fail(at, "keys must be in increasing time");
        keys.push_back(key);
    }
    // [time, value] keys make the straight lines between them: each tangent is its segment's slope.
    if (pairs) {
        // For [0, 0], [2, 1], [3, 4] the slopes are 0.5 and 3, so the middle key gets in 0.5 and
        // out 3. The first key's in and the last key's out have no segment and are left alone.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
            // In a mixed list only keys written as pairs are changed; a key written as an object
            // keeps its own tangents.
            if ((*v)[i].is_array()) keys[i].outTangent = slope;
            if ((*v)[i + 1].is_array()) keys[i + 1].inTangent = slope;
        }
    }
    value = AnimationCurve(std::move(keys));
}

void FieldReader::Field(std::string_view name, LayerMask& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // A whole number is taken as the finished bit mask, not as one layer: 3 means layers 0 and 1,
    // and -1 means all 32.
    if (v->is_number_integer()) {
        const std::int64_t i = v->get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            Fail(where, "number too large for its type (" + v->dump() + ")");
        value.value = static_cast<int>(i);
        return;
    }
    if (!v->is_array()) WrongType(where, "a bit mask or a list of layer numbers", *v);
    unsigned mask = 0;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& layer = (*v)[i];
        if (!layer.is_number_integer() || layer.get<std::int64_t>() < 0 || layer.get<std::int64_t>() > 31)
            Fail(JsonReader::Child(where, i), "a layer is a number from 0 to 31");
        // [0, 3] gives 1 | 8 = 9. A repeated layer changes nothing and an empty list gives 0. The
        // shift is unsigned because layer 31 uses the top bit.
        mask |= 1u << layer.get<int>();
    }
    value.value = static_cast<int>(mask);
}

void FieldReader::Field(std::string_view name, TemplateRef& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    // An explicit null clears the name, unlike an absent key, which leaves it as it was.
    if (v->is_null()) {
        value.name.clear();
        return;
    }
    if (!v->is_string()) WrongType(where, "a template name", *v);
    const std::string n = v->get<std::string>();
    // The name is checked only when the context supplies a way to look templates up.
    if (context.templateExists && !context.templateExists(n)) Fail(where, "missing template \"" + n + "\"");
    value.name = n;
}

GameObject* FieldReader::ResolveObject(const Json& v, const std::string& where) const {
    // Null comes back only for a null in the data; a reference that cannot be resolved fails
    // instead. Callers can therefore read a null result as "deliberately empty".
    if (v.is_null()) return nullptr;
    if (!context.resolver) Fail(where, "a reference to an object is not allowed here");
    if (!v.is_string() && !v.is_number_integer()) WrongType(where, "a path of object names or null", v);
    std::string problem;
    GameObject* o = context.resolver->Resolve(v, problem);
    if (!o) Fail(where, problem.empty() ? "missing referenced object " + v.dump() : problem);
    return o;
}

void FieldReader::Field(std::string_view name, MethodCall& value) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v) return;
    if (!v->is_object()) WrongType(where, "a handler {\"target\", \"component\", \"method\", \"arg\"}", *v);
    // Always reads with Values, even in the other pass, because the string and int fields would
    // otherwise be skipped and the component and method are needed for the lookups below.
    FieldReader call(context, Pass::Values, *v, where);
    std::string component, method;
    call.Field("component", component);
    call.Field("method", method);
    std::string ignored;
    // Taken by hand to tell an absent key from a present one, and to mark both names as known
    // before CheckAllTaken runs.
    const Json* target = call.Take("target", ignored);
    const Json* arg = call.Take("arg", ignored);
    call.CheckAllTaken();
    // The key must be present, but its value may be null.
    if (!target) Fail(where, "a handler needs a \"target\"");
    const ComponentRegistry::ComponentType* type = context.registry ? context.registry->Find(component) : nullptr;
    if (!type) Fail(JsonReader::Child(where, "component"), "unknown type \"" + component + "\"");
    const ComponentRegistry::Method* m = context.registry->FindMethod(component, method);
    if (!m) Fail(JsonReader::Child(where, "method"), "\"" + component + "\" has no handler \"" + method + "\"");
    MethodArgument argument;
    const std::string argWhere = JsonReader::Child(where, "arg");
    // The registered method decides whether "arg" must be absent, an int or a string. The stored
    // variant then matches the std::get in the registered call.
    switch (m->argument) {
        case ComponentRegistry::ArgumentKind::None:
            if (arg) Fail(argWhere, "\"" + method + "\" takes no argument");
            break;
        case ComponentRegistry::ArgumentKind::Int: {
            if (!arg) Fail(where, "\"" + method + "\" takes an int \"arg\"");
            int i = 0;
            call.Field("arg", i);
            argument = i;
            break;
        }
        case ComponentRegistry::ArgumentKind::String: {
            if (!arg) Fail(where, "\"" + method + "\" takes a string \"arg\"");
            std::string s;
            call.Field("arg", s);
            argument = s;
            break;
        }
    }
    // The Values pass has now checked the names and the argument; the target is bound in the other
    // pass, through the resolver.
    if (pass == Pass::Values) {
        value.component = component;
        value.method = method;
        value.argument = argument;
        return;
    }
    GameObject* o = ResolveObject(*target, JsonReader::Child(where, "target"));
    // A null target is accepted and skips this check. Otherwise the object must hold a component
    // of exactly the registered type.
    if (o && !type->find(*o)) Fail(JsonReader::Child(where, "target"), "\"" + o->name + "\" has no " + component);
    value.target = MakeHandle(o);
    value.component = component;
    value.method = method;
    value.argument = argument;
    // Captures copies of both functions, not pointers into the registry. The component is looked
    // up again on each call, so if it has been destroyed since, the call does nothing.
    value.invoke = [find = type->find, callee = m->call](GameObject& target, const MethodArgument& a) {
        if (Component* c = find(target)) callee(*c, a);
    };
}

void FieldReader::Choice(std::string_view name, int& value, std::span<const std::string_view> names) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (!v->is_string()) WrongType(where, "a name", *v);
    const std::string n = v->get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == n) {
            // The result is the position in `names`, so their order is part of the meaning: the
            // second name gives 1.
            value = static_cast<int>(i);
            return;
        }
    }
    std::string known;
    // The message lists at most six known names, and "..." shows that there are more.
    for (std::size_t i = 0; i < names.size() && i < 6; ++i) known += (i ? ", " : "") + std::string(names[i]);
    if (names.size() > 6) known += "...";
    Fail(where, "unknown name \"" + n + "\" (" + known + ")");
}

void FieldReader::FlagBits(std::string_view name, unsigned& bits,
                           std::span<const std::pair<std::string_view, unsigned>> names) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (!v->is_array()) WrongType(where, "a list of names", *v);
    std::vector<std::string_view> known;
    for (const auto& n : names) known.push_back(n.first);
    unsigned result = 0;
    for (std::size_t i = 0; i < v->size(); ++i) {
        int index = 0;
        // Each element is a plain string, so a reader is placed on it and Choice is called with an
        // empty name. An unknown name is then reported at its own index.
        FieldReader element(context, pass, (*v)[i], JsonReader::Child(where, i));
        element.Choice("", index, known);
        // Choice has either set the index or failed. Names with bits 1 and 4 combine to 5, and an
        // empty list gives 0.
        result |= names[static_cast<std::size_t>(index)].second;
    }
    bits = result;
}

void FieldReader::Reference(std::string_view name, ReferenceSlot& slot) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v) return;
    // Objects are not looked up in this pass. Only the form of the reference is checked, along
    // with whether references are allowed here at all.
    if (pass == Pass::Values) {
        if (!v->is_null() && !v->is_string() && !v->is_number_integer())
            WrongType(where, "a path of object names or null", *v);
        if (!v->is_null() && !context.resolver) Fail(where, "a reference to an object is not allowed here");
        return;
    }
    GameObject* o = ResolveObject(*v, where);
    if (!slot.Set(o)) {
        std::string type = "the component this field holds";
        if (context.registry) {
            // Looks for the registered name of the slot's type to use in the message; the general
            // wording stays if that type is not registered.
            for (const std::string& n : context.registry->ComponentNames()) {
                if (context.registry->Find(n)->type == slot.Type()) type = n;
            }
        }
        Fail(where, "\"" + o->name + "\" has no " + type);
    }
}

void FieldReader::Asset(std::string_view name, AssetSlot& slot) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v || pass != Pass::Values) return;
    if (v->is_null()) {
        slot.Set(nullptr);
        return;
    }
    // The {"$asset": index} form picks an already existing object from the context's list. Without
    // such a list, an object falls through to the wrong type error below.
    if (v->is_object() && v->contains("$asset") && context.sharedAssets) {
        const std::size_t i = v->at("$asset").get<std::size_t>();
        slot.Set(std::const_pointer_cast<void>(context.sharedAssets->at(i)));
        return;
    }
    if (!v->is_string()) WrongType(where, "the path of an asset", *v);
    if (!context.assets) Fail(where, "an asset is not allowed here");
    try {
        slot.Set(context.assets->Load(slot.Type(), v->get<std::string>()));
    } catch (const AssetError& e) {
        // Keeps the loader's message but reports it at the field that named the asset.
        Fail(where, e.what());
    }
}

void FieldReader::List(std::string_view name, ListSlot& slot) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v) return;
    if (!v->is_array()) WrongType(where, "a list", *v);
    // The list is sized once, in the Values pass. The other pass must not resize it, since it
    // visits the elements already filled to bind the references inside them.
    if (pass == Pass::Values) slot.Resize(v->size());
    // Bounded by both sizes, so neither the slot nor the JSON array is read past its end.
    const std::size_t count = std::min(slot.Size(), v->size());
    for (std::size_t i = 0; i < count; ++i) {
        FieldReader element(context, pass, (*v)[i], JsonReader::Child(where, i));
        slot.VisitElement(element, i);
    }
}

void FieldReader::Group(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    std::string where;
    const Json* v = Take(name, where);
    if (!v) return;
    if (!v->is_object()) WrongType(where, "an object of fields", *v);
    // Runs in both passes, because references may sit inside the group. Going through Read gives
    // the group its own list of taken names, so its unknown keys are reported as well.
    Read(context, pass, *v, where, fields);
}

}  // namespace engine
