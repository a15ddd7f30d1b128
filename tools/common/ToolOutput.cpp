/*
 * Turns a command line into a data folder or an exit code, creates output folders and writes RGBA
 * pixels as PNGs, reporting file failures on stderr.
 */
#include "tools/common/ToolOutput.h"

#include <cstdio>
#include <string>
#include <system_error>

#include <stb_image_write.h>

namespace tools {

ToolArgs ReadToolArgs(int argc, char** argv, const char* usage) {
    ToolArgs args;
    const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    if (argc > 2 || help) {
        std::fputs(usage, stdout);
        // GenerateUiArt's main returns any code from 0 up, so help ends it too.
        args.exitCode = help ? 0 : 2;
    } else if (argc == 2) {
        args.data = argv[1];
    }
    return args;
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An existing folder sets no error; passing ec avoids a throw.
    std::filesystem::create_directories(folder, ec);
    if (ec) std::fprintf(stderr, "%s: cannot be created: %s\n", folder.string().c_str(), ec.message().c_str());
    return !ec;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
    stbi_write_png_compression_level = 9;
    const std::string path = file.string();
    // Rows must be packed: 128 texels give a 512-byte stride.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
}

}  // namespace tools
