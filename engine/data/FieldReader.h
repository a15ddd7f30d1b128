#pragma once
// Fills fields from JSON. A tree is read in two passes: values first (numbers, names, assets,
// list lengths) while the objects are being created, then references once every object of the
// tree exists, so a field may name an object that comes later in the file. Each pass fails at
// the first problem with one AssetError line: "<file>: <JSON pointer>: <what>".
// A key the fields did not take is an "unknown field"; a field the data leaves out keeps its value.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonReader.h"

namespace engine {

class AssetLibrary;
class ComponentRegistry;

// Finds the object a reference names. `problem` receives what is wrong when it returns null for
// a value that is not null.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual GameObject* Resolve(const Json& value, std::string& problem) const = 0;
};

struct ReadContext {
    std::string file;  // named in messages
    const ComponentRegistry* registry = nullptr;
    AssetLibrary* assets = nullptr;                        // null: an asset field is an error
    const ReferenceResolver* resolver = nullptr;           // null: a reference is an error (data assets)
    std::function<bool(std::string_view)> templateExists;  // empty: every name passes
    // Assets handed over by index ({"$asset": n}) instead of by path: a live copy's assets.
    const std::vector<std::shared_ptr<const void>>* sharedAssets = nullptr;
};

class FieldReader final : public FieldVisitor {
public:
    enum class Pass { Values, References };

    // Visits `fields` against `object` (at `pointer`), then fails on any key no field took.
    static void Read(const ReadContext& context, Pass pass, const Json& object, const std::string& pointer,
                     const std::function<void(FieldVisitor&)>& fields);

    FieldReader(const ReadContext& context, Pass pass, const Json& current, std::string pointer);

    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, int& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, std::string& value) override;
    void Field(std::string_view name, glm::vec2& value) override;
    void Field(std::string_view name, glm::vec3& value) override;
    void Field(std::string_view name, glm::vec4& value) override;
    void Field(std::string_view name, glm::quat& value) override;
    void Field(std::string_view name, AnimationCurve& value) override;
    void Field(std::string_view name, LayerMask& value) override;
    void Field(std::string_view name, TemplateRef& value) override;
    void Field(std::string_view name, MethodCall& value) override;
    void Colour(std::string_view name, glm::vec4& value) override;
    void Choice(std::string_view name, int& value, std::span<const std::string_view> names) override;
    void FlagBits(std::string_view name, unsigned& bits,
                  std::span<const std::pair<std::string_view, unsigned>> names) override;
    void Reference(std::string_view name, ReferenceSlot& slot) override;
    void Asset(std::string_view name, AssetSlot& slot) override;
    void List(std::string_view name, ListSlot& slot) override;
    void Group(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;
    using FieldVisitor::Field;

    // Fails on the keys of the current object that no field took.
    void CheckAllTaken() const;
    // The raw value of field `name` ("" = the current value), marked as taken; null when the data
    // leaves it out. `pointer` receives its place.
    const Json* Take(std::string_view name, std::string& pointer);
    [[noreturn]] void Fail(const std::string& pointer, std::string_view what) const;
    [[noreturn]] void WrongType(const std::string& pointer, std::string_view expected, const Json& found) const;

private:
    float Number(const Json& v, const std::string& pointer) const;
    void Floats(const Json& v, const std::string& pointer, float* out, std::size_t count, std::size_t minimum,
                std::string_view expected) const;
    GameObject* ResolveObject(const Json& v, const std::string& pointer) const;

    const ReadContext& context;
    Pass pass;
    const Json& current;
    std::string pointer;
    std::vector<std::string> taken;
};

}  // namespace engine
