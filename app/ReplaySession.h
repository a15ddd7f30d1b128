#pragma once
// `--record FILE` and `--replay FILE`: the recorder that writes a run's replay file as the run
// goes, the player that feeds one back, and the digests both compare (the shipped data files,
// and the state a run ends in: the save and the analytics events it recorded).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/ReplayHooks.h"
#include "engine/input/Input.h"

namespace app {

// Every regular file under `root`, sorted by path, with its size and digest. A file that cannot
// be read is listed with size and digest 0, so a machine where it reads differs by its name.
std::vector<replay::DataFile> DigestDataFiles(const std::filesystem::path& root);
// The paths that differ between a recording's data files and these, each with how: "changed",
// "missing" (recorded, not here) or "new" (here, not recorded); the paths escaped as in the file.
std::vector<std::string> ChangedDataFiles(const std::vector<replay::DataFile>& recorded,
                                          const std::vector<replay::DataFile>& now);

// What a run ends with, in the data folder: the save's bytes (or none) and the analytics events
// appended from `analyticsFrom` on (their kind, status and name; the times are the clock's).
struct EndState {
    std::uint64_t digest = 0;
    std::optional<std::size_t> saveBytes;
    std::size_t events = 0;
    // "0123456789abcdef (save 4821 bytes, 212 analytics events)"
    std::string Describe() const;
};
EndState DigestEndState(const std::filesystem::path& dataFolder, std::uintmax_t analyticsFrom);

// Writes the replay file while the run goes: the header before the boot, each frame's input as
// it is fed and its frame time and size as the frame begins, and the end state's digest after
// the last frame. A run killed half way leaves a file the reader calls truncated.
class ReplayRecorder final : public ReplayHooks, public engine::InputFeedListener {
public:
    // `command`: the run's options as typed, kept for whoever reads the file.
    ReplayRecorder(std::filesystem::path file, std::uint32_t seed, std::string command);
    ~ReplayRecorder() override;

    bool Configure(GameConfig& config, std::string& error) override;
    bool BeforeBoot(engine::World& world, const GameConfig& config, std::string& error) override;
    bool BeforeFrame(engine::World&, float&) override { return true; }
    bool takesPlatformInput() const override { return true; }
    int AfterRun(engine::World& world, int exitCode) override;

    void Fed(const engine::FedInput& input) override;
    void FrameBegins(engine::World& world) override;

private:
    void Write(std::string_view text);
    void FlushFrames();

    std::filesystem::path file;
    std::string command;
    replay::Recording header;
    std::filesystem::path dataFolder;
    std::uintmax_t analyticsFrom = 0;
    std::ofstream out;
    replay::Digest digest;
    engine::Input* input = nullptr;
    std::optional<std::uint32_t> frameTimeBits;
    glm::ivec2 size{0};
    std::uint32_t pendingFrames = 0;
    std::uint64_t frames = 0;
};

// Plays a recording back: the recorded settings, seed and start size, then frame by frame its
// input, frame times and sizes, and compares the end state with the recorded digest.
class ReplayPlayer final : public ReplayHooks {
public:
    ReplayPlayer(const replay::Recording& recording, std::filesystem::path file);

    bool Configure(GameConfig& config, std::string& error) override;
    bool BeforeBoot(engine::World& world, const GameConfig& config, std::string& error) override;
    bool BeforeFrame(engine::World& world, float& frameTime) override;
    bool takesPlatformInput() const override { return false; }
    int AfterRun(engine::World& world, int exitCode) override;

private:
    const replay::Recording& recording;
    std::filesystem::path file;
    std::filesystem::path dataFolder;
    std::size_t next = 0;
    std::uint32_t framesLeft = 0;
    std::uint64_t played = 0;
    float frameTime = 1.0f / 60.0f;
    glm::ivec2 size{1};
};

// `--replay FILE`: refuses a file that cannot be read, is damaged or truncated, comes from
// another version or was recorded over other data files (one line, exit code 1); otherwise plays
// it headless (in the window with --watch) in a data folder holding only its start save
// (--data-dir, which must be empty, or a temporary one) and prints the end state's digest: exit
// code 0 when it is the recorded one, 1 when the run went another way.
int RunReplay(const Options& options);

}  // namespace app
