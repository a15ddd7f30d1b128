#pragma once
// What the fuzz targets share: a copy of the shipped data in a temporary folder of the process's
// own, in which a target puts the fuzzer's input in place of one file and runs that file's reader
// as `--check-data` runs it, so the file is read by the game's own code amid the files it refers
// to. The folder goes away with the process (a crash leaves it in the temporary folder).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/CheckData.h"
#include "engine/platform/Assets.h"

namespace fuzz {

class ScratchData {
public:
    // Copies `shipped` (the data folder of the source tree).
    explicit ScratchData(const std::filesystem::path& shipped);
    ~ScratchData();
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    const engine::Assets& assets() const { return files; }
    // Replaces the file at `relative` ('/' separators) by the bytes.
    void Put(std::string_view relative, const std::uint8_t* data, std::size_t size) const;
    // Puts the bytes at `relative` and runs that file's reader; what the reader finds wrong is
    // thrown away, only a crash, a sanitizer report, a hang or a blown memory limit is a finding.
    void Check(std::string_view relative, const std::uint8_t* data, std::size_t size) const;

private:
    engine::Assets files;
    std::optional<app::DataChecker> checker;  // made once the copy is there
};

// Aborts with `what` on standard error: an invariant of a target that the input broke.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
