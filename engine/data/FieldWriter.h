#pragma once
// Turns fields back into JSON, in the form FieldReader reads: every field is written, references
// and assets through the context's namers (a path in the tree, a path under data/).
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>

#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonReader.h"

namespace engine {

struct WriteContext {
    // The data naming an object (a path, or null when it cannot be named).
    std::function<Json(const GameObject*)> nameObject;
    // The data naming an asset (its path, or null).
    std::function<Json(const std::shared_ptr<const void>&, std::type_index)> nameAsset;
};

class FieldWriter final : public FieldVisitor {
public:
    // The fields `fields` visits, as one JSON object.
    static Json Write(const WriteContext& context, const std::function<void(FieldVisitor&)>& fields);

    FieldWriter(const WriteContext& context, Json& out) : context(context), out(out) {}

    void Field(std::string_view name, bool& value) override { Slot(name) = value; }
    void Field(std::string_view name, int& value) override { Slot(name) = value; }
    void Field(std::string_view name, float& value) override { Slot(name) = value; }
    void Field(std::string_view name, std::string& value) override { Slot(name) = value; }
    void Field(std::string_view name, glm::vec2& value) override;
    void Field(std::string_view name, glm::vec3& value) override;
    void Field(std::string_view name, glm::vec4& value) override;
    void Field(std::string_view name, glm::quat& value) override;
    void Field(std::string_view name, AnimationCurve& value) override;
    void Field(std::string_view name, LayerMask& value) override { Slot(name) = value.value; }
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

    // Euler angles as the data writes them: degrees in (-180, 180], rounded to 1e-4 so that a
    // file read and written again comes out the same.
    static glm::vec3 DataEuler(const glm::quat& q);

private:
    Json& Slot(std::string_view name) { return name.empty() ? out : out[std::string(name)]; }

    const WriteContext& context;
    Json& out;
};

}  // namespace engine
