/*
 * Keeps a temporary copy of the data, overwrites one file in it per input and runs the checker on
 * that file. The constructor must finish the copy before it builds the checker. An overwritten
 * file is not restored, so it keeps the last input until the next Put.
 */
#include "fuzz/support/ScratchData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

fs::path MakeFolder() {
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "dunkdash-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder for the data");
    return pattern;
}

}  // namespace

ScratchData::ScratchData(const fs::path& shipped) : files(MakeFolder() / "data") {
    fs::copy(shipped, files.root(), fs::copy_options::recursive);
    checker.emplace(files);
    // Readers log what they refuse; a fuzzing run would print a line for nearly every input.
    engine::Log::SetLevel(engine::Log::Level::Off);
}

ScratchData::~ScratchData() {
    std::error_code ec;
    // The parent goes too, since the root is "data" inside the folder made; the error code keeps
    // the destructor from throwing.
    fs::remove_all(files.root().parent_path(), ec);
}

void ScratchData::Put(std::string_view relative, const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(files.Resolve(relative), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write the input into the data copy");
}

void ScratchData::Check(std::string_view relative, const std::uint8_t* data, std::size_t size) const {
    Put(relative, data, size);
    checker->Check({std::string(relative)});
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
