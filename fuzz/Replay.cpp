// A replay file as `--replay` reads it: parsed, then judged against the shipped data and the
// game's settings as the player judges it before a run. A refused file must be refused with one
// line; a recording it accepts must write out to a file that reads back as the same recording.
//
// The check digest on the last line stops nearly every mutated file at the door, so each input is
// read twice: as it is, and sealed with the right digest of its body, which lets the fuzzer into
// the parser behind the check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "fuzz/support/ScratchData.h"
#include "game/flow/GameConfig.h"

namespace {

using namespace app;

void ReadAndWriteBack(std::string_view bytes, const std::vector<replay::DataFile>& shipped) {
    const replay::ReadResult read = replay::Read(bytes);
    if (!read.recording) {
        if (read.error.empty() || read.error.find('\n') != std::string::npos)
            fuzz::Fail("a refused replay must say why in one line, got \"" + read.error + "\"");
        return;
    }
    const replay::Recording& recording = *read.recording;
    (void)ChangedDataFiles(recording.dataFiles, shipped);
    GameConfig config;
    std::string error;
    ReplayPlayer(recording, "fuzz.replay").Configure(config, error);

    const std::string written = replay::Write(recording);
    const replay::ReadResult again = replay::Read(written);
    if (!again.recording) fuzz::Fail("the written replay does not read back: " + again.error);
    if (replay::Write(*again.recording) != written)
        fuzz::Fail("the replay read back differs from the one written:\n" + written);
}

// `bytes` without a last line that starts with "check ", then the right check line for that.
std::string Sealed(std::string_view bytes) {
    std::string_view body = bytes;
    if (body.ends_with('\n')) {
        const std::size_t lineStart = body.rfind('\n', body.size() - 2);
        const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        if (body.substr(from).starts_with("check ")) body = body.substr(0, from);
    }
    replay::Digest digest;
    digest.Add(body);
    return std::string(body) + replay::CheckText(digest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<replay::DataFile> shipped = DigestDataFiles(DD_FUZZ_DATA);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadAndWriteBack(bytes, shipped);
    ReadAndWriteBack(Sealed(bytes), shipped);
    return 0;
}
