#pragma once
// What every asset generator does around its own pictures or sounds: read the one optional
// argument (the data folder), make the output folder, write a PNG, and say on standard error
// what failed, naming the path.
#include <cstdint>
#include <filesystem>

namespace tools {

struct ToolArgs {
    std::filesystem::path data = "data";  // the data folder the generator writes below
    int exitCode = -1;                    // 0 or more: --help was asked for (0) or the call is wrong (2); stop with it
};

// `usage` is printed as it stands for --help or a wrong call.
ToolArgs ReadToolArgs(int argc, char** argv, const char* usage);

bool MakeFolder(const std::filesystem::path& folder);

// RGBA rows from the top, at the highest compression (the pictures are committed).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);

}  // namespace tools
