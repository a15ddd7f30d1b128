// The replay file as --replay reads it: the bytes as they are (the check line turns nearly every
// change away at once), and the same bytes sealed with their correct check line, so the fuzzer
// reaches the header, the data files and the frames. A file that reads must write back to bytes
// that read to the same file; one that does not is refused in one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"
#include "fuzz/support/ScratchData.h"

namespace {

void Check(std::string_view bytes) {
    const app::replay::ReadResult read = app::replay::Read(bytes);
    if (!read.recording) {
        if (read.error.empty() || read.error.find('\n') != std::string::npos)
            fuzz::Fail("a refused replay must say why in one line: \"" + read.error + "\"");
        return;
    }
    const std::string written = app::replay::Write(*read.recording);
    const app::replay::ReadResult again = app::replay::Read(written);
    if (!again.recording) fuzz::Fail("the written replay does not read back: " + again.error);
    if (app::replay::Write(*again.recording) != written) fuzz::Fail("the replay read back writes otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    app::replay::Digest digest;
    digest.Add(bytes);
    Check(std::string(bytes) + app::replay::CheckText(digest));
    return 0;
}
