// One shipped data file read by the game's reader for its kind: the build makes a target of this
// for every row of fuzz/targets.txt, with DD_FUZZ_FILE the file the input replaces.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/ScratchData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchData scratch(DD_FUZZ_DATA);
    scratch.Check(DD_FUZZ_FILE, data, size);
    return 0;
}
