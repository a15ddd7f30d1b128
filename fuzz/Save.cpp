// The save as the game reads it at the boot: parsed, then converted from older layouts and
// repaired; then written and read back, as the next session will read it. The second read must
// give what the first did (the written text again, field for field: floats are written in their
// shortest exact form), and converting what was written must change nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "fuzz/support/ScratchData.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"

namespace {

std::optional<SaveContainer> ReadBack(const std::string& written) {
    try {
        return SaveContainer::FromXml(written);
    } catch (const SaveError& e) {
        fuzz::Fail(std::string("the written save does not read back: ") + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetLevel(engine::Log::Level::Off), true);
    (void)quiet;
    std::optional<SaveContainer> first;
    try {
        first = SaveContainer::FromXml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const SaveError&) {
        return 0;  // refused with its line: the game keeps the file aside and starts anew
    }
    if (!first) return 0;
    SaveManager::ConvertAndRepair(*first);
    const std::string written = first->ToXml();

    std::optional<SaveContainer> again = ReadBack(written);
    if (!again) fuzz::Fail("the written save has no SaveContainer root");
    if (again->ToXml() != written) fuzz::Fail("the save read back differs from the one written:\n" + written);
    SaveManager::ConvertAndRepair(*again);
    if (again->ToXml() != written) fuzz::Fail("converting the written save changed it:\n" + written);
    return 0;
}
