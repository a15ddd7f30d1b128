#pragma once
// A replay file: everything one run of the game needs to be played again exactly, and the digest
// of the state it ended in. The game is a pure function of it: the version that recorded it, the
// world's seed, the start-up settings the command line and the machine gave (forced variant,
// videos' outcome, language, chosen level), the save it started from (its bytes, or that there
// was none), a digest of every shipped data file, the window's pixel size, and, frame by frame,
// the frame's time, the size when it changed and every touch and key fed to the input layer.
//
// The text is line by line, so a recording can be read and compared by eye:
//
//   dunkdash replay 1                       the format
//   version 0.1.0                           the game's version
//   seed 1
//   variant -                               values are percent-escaped; "-" is empty
//   ads watched                             watched, closed, none or panel
//   language English
//   level 0                                 a --level run (0: the save's level)
//   keep-save 0                             1: the run never wrote the save
//   command --headless%20--autoplay         the recorded run's options, for the reader only
//   window 540 960                          the drawable size at the start
//   save none                               or: save <bytes> <hex of the bytes>
//   data 291                                then one line per shipped file, sorted by path:
//   file 9f1c2e3d4b5a6978 1234 levels/Level01.json     digest, size, path
//   frames
//   t 3c888889                              the frame time from here on (a float's bits)
//   s 1080 1920                             the drawable size from the next frame on
//   p 80 43870000 44700000                  press, move, release: finger, x and y (float bits)
//   m 80 43870000 44800000
//   r 80 43870000 44800000
//   c 0                                     cancel
//   k 3                                     a key (engine::Key's value)
//   f 12                                    12 frames run (bare "f": one)
//   end 5210 0123456789abcdef               frames in all, and the end state's digest
//   check fedcba9876543210                  the digest of every byte before this line
//
// The input before an "f" is fed before that frame's input is read. Floats are kept as their
// bits, so what is fed is exactly what was fed. The reader is a function from bytes to a
// recording or one line saying what is wrong; a hostile file costs at most a few times its size
// in memory, and never more than kMaxFileSize is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace app::replay {

inline constexpr int kFormat = 1;
// Hours of play at any rate the game runs; a longer file is not a recording of ours.
inline constexpr std::size_t kMaxFileSize = 64u << 20;
// About 77 hours at 60 frames a second.
inline constexpr std::uint64_t kMaxFrames = std::uint64_t(1) << 24;
inline constexpr int kMaxPixels = 16384;  // a drawable size's side

// 64-bit FNV-1a: enough to notice a change, not meant to resist a forger.
class Digest {
public:
    void Add(std::string_view bytes);
    std::uint64_t value() const { return hash; }
    // Sixteen lower-case hex digits.
    static std::string Hex(std::uint64_t value);
    std::string hex() const { return Hex(hash); }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// One shipped data file as the recording saw it.
struct DataFile {
    std::string path;  // relative to the data folder, '/' separated
    std::uint64_t size = 0;
    std::uint64_t digest = 0;
    bool operator==(const DataFile&) const = default;
};

// What the frames section holds, in order.
struct FrameTime {
    float seconds = 0.0f;  // from here on
    bool operator==(const FrameTime&) const = default;
};
struct DrawableSize {
    glm::ivec2 pixels{1};  // from the next frame on
    bool operator==(const DrawableSize&) const = default;
};
struct Frames {
    std::uint32_t count = 1;  // frames run with nothing more fed
    bool operator==(const Frames&) const = default;
};
using Entry = std::variant<FrameTime, DrawableSize, engine::FedInput, Frames>;

struct Recording {
    std::string gameVersion;
    std::uint32_t seed = 0;
    std::string variant;   // the forced variant; empty: the save's own
    std::string ads;       // the videos: watched, closed, none, or panel (the player decides)
    std::string language;  // the language the texts were in
    int level = 0;         // the level chosen on the command line; 0: the save's
    bool keepSave = false;
    std::string command;  // the options of the recorded run, as typed
    glm::ivec2 windowSize{1};
    std::optional<std::string> startSave;  // the bytes of the save at the start; none: no save
    std::vector<DataFile> dataFiles;       // sorted by path
    std::vector<Entry> entries;
    std::uint64_t frameCount = 0;
    std::uint64_t endDigest = 0;
};

// Every line up to and including "frames".
std::string HeaderText(const Recording& recording);
// One entry's line.
std::string EntryText(const Entry& entry);
// The "end" line.
std::string EndText(std::uint64_t frameCount, std::uint64_t endDigest);
// The "check" line, given the digest of every byte before it.
std::string CheckText(const Digest& before);
// The whole file.
std::string Write(const Recording& recording);

struct ReadResult {
    std::optional<Recording> recording;
    std::string error;  // set when `recording` is not: one line, without the file's name
};
ReadResult Read(std::string_view bytes);

// Percent-escapes every byte outside printable ASCII, the space and '%'; "-" stands for "".
std::string Escape(std::string_view text);
std::optional<std::string> Unescape(std::string_view text);

}  // namespace app::replay
