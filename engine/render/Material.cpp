/*
 * Looks up colours by property name: two reserved names reach public fields, all others a list
 * searched from front to back.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetColor(std::string_view property, glm::vec4 value) {
    if (property == "_Color") {
        color = value;
        return;
    }
    if (property == "_EmissionColor") {
        emission = value;
        return;
    }
    for (auto& [key, stored] : extraColors) {
        if (key == property) {
            stored = value;
            return;
        }
    }
    // Reached only when no entry matched, so a name is stored at most once and the first match in
    // GetColor is the sole one.
    extraColors.emplace_back(std::string(property), value);
}

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emission;
    for (const auto& [key, stored] : extraColors) {
        if (key == property) return stored;
    }
    return glm::vec4(0.0f);
}

bool Material::HasColor(std::string_view property) const {
    if (property == "_Color" || property == "_EmissionColor") return true;
    for (const auto& entry : extraColors) {
        if (entry.first == property) return true;
    }
    return false;
}

}  // namespace engine
