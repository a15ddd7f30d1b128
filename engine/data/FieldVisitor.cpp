/*
 * Supplies the table through which an Ease passes Choice as an index, so that the data can hold
 * the enumerator's name.
 */
#include "engine/data/FieldVisitor.h"

#include <array>

namespace engine {

std::span<const std::string_view> EaseNames() {
    // Declaration order of Ease: the enumerator's value indexes this table.
    static constexpr std::array<std::string_view, 31> names = {
        "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
        "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
        "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
        "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
    // Index 30 is the last of 31 entries, so inserting an enumerator before InOutBounce stops the
    // build until this table is brought into line.
    static_assert(static_cast<int>(Ease::InOutBounce) == 30);
    return names;
}

}  // namespace engine
