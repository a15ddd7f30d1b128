// `--record` and `--replay` through the game binary: a recorded run (the bot's, one in the window,
// one from an existing save) replays to its digest and its save; a replay file that is damaged,
// cut short, from another version or over other data files is refused in one line. And the
// replay file's reader on its own, as a function from bytes to a recording or an error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ReplayFile.h"
#include "tests/support/DataCopy.h"
#include "tests/support/Files.h"
#include "tests/support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using app::replay::Recording;
using test_support::ExitCode;
using test_support::GameEnvironment;
using test_support::HasXvfb;
using test_support::XvfbRun;
using testfiles::ReadFile;
using testfiles::WriteFile;

struct GameRun {
    int code = -1;
    std::string out, err;
};

// The hex digest of an "end state <digest> (...)" line the game printed; empty when none.
std::string EndDigest(const std::string& out) {
    static const std::regex state("end state ([0-9a-f]{16}) ");
    std::smatch m;
    return std::regex_search(out, m, state) ? m[1].str() : std::string();
}

// The analytics events of a data folder as "kind status name", without their clock times.
std::vector<std::string> AnalyticsNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::istringstream lines(ReadFile(folder / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object()) continue;
        names.push_back(e.value("kind", "") + " " + (e["status"].is_string() ? e["status"].get<std::string>() : "-") +
                        " " + e.value("name", ""));
    }
    return names;
}

class ReplayTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("dunkdash-replaytest-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The binary with `args`; `prefix` goes before it (environment, xvfb-run).
    GameRun Game(const std::string& args, const std::string& prefix = "") const {
        const fs::path out = dir / "stdout", err = dir / "stderr";
        const std::string command = GameEnvironment() + prefix + std::string(DD_BINARY) + " " + args + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        GameRun run;
        run.code = ExitCode(std::system(command.c_str()));
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }
    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

    // Records `args` into `file` with the data folder `data`; the end state's digest.
    std::string Record(const std::string& args, const fs::path& data, const fs::path& file,
                       const std::string& prefix = "") const {
        const GameRun run = Game(args + " --data-dir " + Q(data) + " --record " + Q(file), prefix);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string digest = EndDigest(run.out);
        EXPECT_FALSE(digest.empty()) << run.out;
        return digest;
    }

    // Replays `file` into the fresh data folder `data`, expects the recorded digest, and compares
    // what the recording's own data folder `recorded` ended with: the save's bytes and the
    // analytics events, after the `eventsBefore` that were there when the recording started.
    void ExpectReplays(const fs::path& file, const std::string& digest, const fs::path& recorded, const fs::path& data,
                       const std::string& how = "", const std::string& prefix = "",
                       std::size_t eventsBefore = 0) const {
        const GameRun run = Game("--replay " + Q(file) + " --data-dir " + Q(data) + " " + how, prefix);
        EXPECT_EQ(run.code, 0) << run.err << run.out;
        EXPECT_EQ(EndDigest(run.out), digest) << run.out;
        EXPECT_NE(run.out.find("as recorded"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(data / "Save.s"), ReadFile(recorded / "Save.s"));
        const std::vector<std::string> all = AnalyticsNames(recorded);
        ASSERT_LE(eventsBefore, all.size());
        EXPECT_EQ(AnalyticsNames(data), std::vector<std::string>(all.begin() + eventsBefore, all.end()));
    }

    // A window under Xvfb, with no leak check in the runs that draw (see DrawingEnvironment).
    static std::string InWindow() { return "ASAN_OPTIONS=detect_leaks=0 " + XvfbRun(); }
};

// ---- runs that replay ---------------------------------------------------------------------------

TEST_F(ReplayTest, TheBotsRunReplaysToItsDigestAndItsSaveInAnyProcess) {
    const fs::path file = dir / "bot.replay";
    const std::string digest = Record("--headless --autoplay --levels 3 --seed 5", dir / "a", file);
    ASSERT_FALSE(digest.empty());
    ExpectReplays(file, digest, dir / "a", dir / "b");
    // Again in a process whose fresh heap memory holds another byte: a value read before it was
    // written would take the game another way.
    ExpectReplays(file, digest, dir / "a", dir / "c", "",
                  "ASAN_OPTIONS=malloc_fill_byte=113:max_malloc_fill_size=1048576 ");
    // Without a data folder it plays in a temporary one, which it removes.
    const GameRun bare = Game("--replay " + Q(file));
    EXPECT_EQ(bare.code, 0) << bare.err;
    EXPECT_EQ(EndDigest(bare.out), digest);
}

TEST_F(ReplayTest, ARunFromAnExistingSaveReplaysFromThatSave) {
    const fs::path data = dir / "player";
    ASSERT_EQ(Game("--headless --autoplay --levels 2 --seed 2 --data-dir " + Q(data)).code, 0);
    const std::string before = ReadFile(data / "Save.s");
    ASSERT_NE(before.find("<i_level>3</i_level>"), std::string::npos) << before;
    const std::size_t eventsBefore = AnalyticsNames(data).size();

    const fs::path file = dir / "saved.replay";
    const std::string digest = Record("--headless --autoplay --levels 2 --seed 3", data, file);
    ASSERT_NE(ReadFile(data / "Save.s"), before);
    ExpectReplays(file, digest, data, dir / "again", "", "", eventsBefore);
    // The replay played levels 3 and 4, from the recorded save, not a new player's level 1.
    const std::vector<std::string> events = AnalyticsNames(dir / "again");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "progression Start Level1"), 0);
    EXPECT_NE(std::find(events.begin(), events.end(), "progression Start Level3"), events.end())
        << testing::PrintToString(events);
}

// A run in the window plays on real frame times and the window's size; a headless run has
// neither. Each replays the other way to the same end.
struct WindowCase {
    const char* name;
    const char* record;  // the recorded run's options
    const char* replay;  // the replay's
    bool recordInWindow, replayInWindow;
};

class ReplayWindowTest : public ReplayTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ReplayWindowTest, ReplaysToTheSameDigest) {
    if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no X server for the window";
    const WindowCase& c = GetParam();
    const fs::path file = dir / "window.replay";
    const std::string digest = Record(c.record, dir / "a", file, c.recordInWindow ? InWindow() : "");
    ASSERT_FALSE(digest.empty());
    ExpectReplays(file, digest, dir / "a", dir / "b", c.replay, c.replayInWindow ? InWindow() : "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayWindowTest,
    ::testing::Values(
        // The bot in a window of another size than the default, on the frame times the machine gave.
        WindowCase{"WindowedRunReplayedHeadless", "--autoplay --levels 1 --seed 7 --window 360x640", "", true, false},
        WindowCase{"HeadlessRunWatchedInTheWindow", "--headless --autoplay --levels 1 --seed 8", "--watch", false,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refusals -----------------------------------------------------------------------------------

TEST_F(ReplayTest, ABadReplayIsRefusedInOneLineWithExitCodeOne) {
    const fs::path file = dir / "good.replay";
    const std::string digest = Record("--headless --frames 40 --seed 4", dir / "a", file);
    ASSERT_FALSE(digest.empty());
    const std::string good = ReadFile(file);

    // The same run but for its version, sealed again as the recorder seals it.
    app::replay::ReadResult parsed = app::replay::Read(good);
    ASSERT_TRUE(parsed.recording) << parsed.error;
    parsed.recording->gameVersion = "0.0.1";
    const std::string otherVersion = app::replay::Write(*parsed.recording);

    // A data folder with one file changed and one added.
    const fs::path data = test_support::CopyShippedData(dir / "data");
    const std::string level = test_support::FirstListedLevel(data);
    WriteFile(data / level, ReadFile(data / level) + " ");
    WriteFile(data / "extra.txt", "x");

    std::string flipped = good;
    flipped[flipped.size() * 2 / 3] ^= 0x20;
    const struct Case {
        const char* name;
        std::string bytes;     // written as the replay file, unless empty
        std::string options;   // added to --replay
        const char* expected;  // in the line
    } cases[] = {
        {"another version", otherVersion, "", "recorded by version 0.0.1"},
        {"changed data", good, "--assets " + Q(data), "(changed)"},
        {"added data", good, "--assets " + Q(data), "extra.txt (new)"},
        {"damaged", flipped, "", "damaged"},
        {"truncated", good.substr(0, good.size() / 2), "", "truncated"},
        {"cut before the check line", good.substr(0, good.rfind("check ")), "", "truncated"},
        {"not a replay", "<SaveContainer/>\n", "", "not a replay"},
        {"empty", "", "", "not a replay"},
        {"a data folder already in use", good, "--data-dir " + Q(dir / "a"), "not empty"},
    };
    for (const Case& c : cases) {
        const fs::path bad = dir / "bad.replay";
        WriteFile(bad, c.bytes);
        const GameRun run = Game("--replay " + Q(bad) + " " + c.options);
        EXPECT_EQ(run.code, 1) << c.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.name << ": " << run.err;
        if (std::string(c.name) == "changed data") EXPECT_NE(run.err.find(level), std::string::npos) << run.err;
    }
    // A file that is not there, or a folder.
    for (const fs::path& missing : {dir / "nothing.replay", dir / "a"}) {
        const GameRun run = Game("--replay " + Q(missing));
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// ---- the reader ---------------------------------------------------------------------------------

Recording Sample() {
    Recording r;
    r.gameVersion = "0.1.0";
    r.seed = 4294967295u;
    r.variant = "a b%-";  // escapes: a blank, a percent, a dash
    r.ads = "panel";
    r.language = "-";  // what stands for empty, as a value
    r.level = 12;
    r.keepSave = true;
    r.command = "--autoplay --levels 2";
    r.windowSize = {360, 640};
    r.startSave = std::string("<a>\n\0\xff</a>", 11);
    r.dataFiles = {{"levels/Level01.json", 10, 0x0123456789abcdefull}, {"z y.png", 0, 0}};
    using engine::FedInput;
    r.entries = {app::replay::FrameTime{1.0f / 60.0f},
                 FedInput{FedInput::Kind::Press, 80, {270.5f, -0.0f}},
                 app::replay::Frames{1},
                 FedInput{FedInput::Kind::Move, 80, {1e-30f, 3e30f}},
                 FedInput{FedInput::Kind::Release, 80, {1.0f, 2.0f}},
                 FedInput{FedInput::Kind::Cancel, 3},
                 FedInput{FedInput::Kind::Key, 0, {}, engine::Key::R},
                 app::replay::DrawableSize{{1080, 1920}},
                 app::replay::Frames{70000}};
    r.frameCount = 70001;
    r.endDigest = 0xfedcba9876543210ull;
    return r;
}

void ExpectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.gameVersion, b.gameVersion);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.variant, b.variant);
    EXPECT_EQ(a.ads, b.ads);
    EXPECT_EQ(a.language, b.language);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.keepSave, b.keepSave);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.windowSize, b.windowSize);
    EXPECT_EQ(a.startSave, b.startSave);
    EXPECT_EQ(a.dataFiles, b.dataFiles);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const auto* fa = std::get_if<engine::FedInput>(&a.entries[i]);
        const auto* fb = std::get_if<engine::FedInput>(&b.entries[i]);
        if (fa && fb) {
            // Bit for bit: -0 stays -0.
            EXPECT_EQ(fa->kind, fb->kind) << i;
            EXPECT_EQ(fa->fingerId, fb->fingerId) << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fa->position), std::bit_cast<std::uint64_t>(fb->position)) << i;
            EXPECT_EQ(fa->key, fb->key) << i;
        } else {
            EXPECT_EQ(a.entries[i], b.entries[i]) << i;
        }
    }
    EXPECT_EQ(a.frameCount, b.frameCount);
    EXPECT_EQ(a.endDigest, b.endDigest);
}

TEST(ReplayFile, WhatIsWrittenReadsBackBitForBit) {
    const std::string bytes = app::replay::Write(Sample());
    const app::replay::ReadResult read = app::replay::Read(bytes);
    ASSERT_TRUE(read.recording) << read.error;
    ExpectSame(*read.recording, Sample());
    // Runs of frames split over lines read as one.
    Recording split = Sample();
    split.entries.back() = app::replay::Frames{69999};
    split.entries.push_back(app::replay::Frames{1});
    const app::replay::ReadResult joined = app::replay::Read(app::replay::Write(split));
    ASSERT_TRUE(joined.recording) << joined.error;
    ExpectSame(*joined.recording, Sample());
}

TEST(ReplayFile, EveryCutAndEveryChangedByteIsRefused) {
    const std::string bytes = app::replay::Write(Sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const app::replay::ReadResult cut = app::replay::Read(bytes.substr(0, n));
        EXPECT_FALSE(cut.recording) << "cut at " << n;
        EXPECT_FALSE(cut.error.empty());
        std::string changed = bytes;
        changed[n] ^= 0x01;
        EXPECT_FALSE(app::replay::Read(changed).recording) << "byte " << n;
    }
}

// A body sealed with a correct check line, as a forger or a faulty writer would make it: the
// reader must still refuse what it cannot play.
std::string Sealed(const std::string& body) {
    app::replay::Digest d;
    d.Add(body);
    return body + app::replay::CheckText(d);
}

TEST(ReplayFile, SealedNonsenseIsRefusedByLine) {
    // Up to the frames of an empty recording: the frames section starts at line 14.
    const std::string frames = app::replay::HeaderText(Recording{});
    const struct Case {
        const char* name;
        std::string body;
        const char* expected;
    } cases[] = {
        {"another format", "dunkdash replay 2\n", "format \"2\""},
        {"no end", frames + "f\n", "\"end\" expected"},
        {"end counts otherwise", frames + "f 3\nend 2 0000000000000000\n", "holds 3"},
        {"too many frames", frames + "f 4294967295\nf 4294967295\nend 1 0000000000000000\n", "more than"},
        {"no frames of zero", frames + "f 0\nend 0 0000000000000000\n", "\"f\" or"},
        {"a frame time that is not a number", frames + "t 7fc00000\n", "frame time"},
        {"a frame time past a second", frames + "t 40000000\n", "frame time"},
        {"a touch at infinity", frames + "p 0 7f800000 00000000\n", "a touch"},
        {"a key past the last", frames + "k 99\n", "a key"},
        {"a negative finger", frames + "c -1\n", "a touch"},
        {"a size of 0", frames + "s 0 5\n", "a size"},
        {"an unknown line", frames + "jump 3\n", "unknown line"},
        {"a line after the end", frames + "end 0 0000000000000000\nf\n", "after \"end\""},
        {"a save longer than its bytes",
         "dunkdash replay 1\nversion -\nseed 0\nvariant -\nads -\nlanguage -\nlevel 0\n"
         "keep-save 0\ncommand -\nwindow 1 1\nsave 9223372036854775808 \n",
         "save's size"},
        {"data out of order",
         "dunkdash replay 1\nversion -\nseed 0\nvariant -\nads -\nlanguage -\nlevel 0\nkeep-save 0\ncommand -\n"
         "window 1 1\nsave none\ndata 2\nfile 0000000000000000 1 b\nfile 0000000000000000 1 a\n",
         "not in order"},
        {"a seed with a sign", "dunkdash replay 1\nversion -\nseed +1\n", "\"seed\" must be"},
        {"a badly escaped value", "dunkdash replay 1\nversion %4\n", "badly escaped"},
    };
    for (const Case& c : cases) {
        const app::replay::ReadResult r = app::replay::Read(Sealed(c.body));
        EXPECT_FALSE(r.recording) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.name;
    }
    // Line numbers count from the file's first line.
    EXPECT_EQ(app::replay::Read(Sealed(frames + "jump\n")).error.rfind("line 14: ", 0), 0u)
        << app::replay::Read(Sealed(frames + "jump\n")).error;
}

}  // namespace
