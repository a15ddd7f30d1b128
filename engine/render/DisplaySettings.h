#pragma once
// How the window draws: multisampled antialiasing and anisotropic filtering, the two settings that
// cost most of a frame's pixels on a software rasteriser and little on a graphics card. They
// belong to the machine, not to the player's progress, so they live in a file of their own beside
// the save, "display.json" in the data folder, which the game reads at start and never writes:
//
//   {"antialiasing": 4, "anisotropy": 8}
//
// Either key may be left out; what the file leaves out, or the whole file when there is none, is
// the default for the renderer the driver names (DefaultsFor). A damaged file (unreadable, not
// JSON, an unknown key, a value of the wrong type or outside the choices) is named in one log
// line and the defaults are used whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Renderer;

struct DisplaySettings {
    static constexpr const char* kFileName = "display.json";

    int antialiasing = 4;  // samples per pixel: 1 (off), 2, 4 or 8
    int anisotropy = 8;    // anisotropic filtering of textures at grazing angles: 1 (off), 2, 4, 8 or 16

    // Whether the driver's renderer name (GL_RENDERER) is one of Mesa's software rasterisers.
    static bool IsSoftwareRenderer(std::string_view glRenderer);
    // Chosen by measurement (see the README's frame budget): a software rasteriser pays for every
    // sample and every filter tap on the CPU, so it draws with both off; a graphics card keeps
    // 4 samples and 8x filtering, which it does for next to nothing.
    static DisplaySettings DefaultsFor(std::string_view glRenderer);

    struct ReadResult;
    // The settings `file` gives over `defaults`; `problem` is empty unless the file is damaged.
    static ReadResult Read(const std::filesystem::path& file, const DisplaySettings& defaults);
    // Read, with a damaged file's line written to the log.
    static DisplaySettings Load(const std::filesystem::path& file, const DisplaySettings& defaults);

    void ApplyTo(Renderer& renderer) const;
    bool operator==(const DisplaySettings&) const = default;
};

struct DisplaySettings::ReadResult {
    DisplaySettings settings;
    std::string problem;  // "<file>: <what is wrong>; <what the game does>", or empty
};

}  // namespace engine
